// The frame's side of streaming and remote control: the hub with the remembered settings, the
// Tools > Streaming... dialog, the --osc stream of one run, and the remote commands carried out
// through the same operations as the window's.
#pragma once

#include "OscHub.h"
#include "OscOption.h"
#include "SessionListener.h"

class RecordingControl;
class Session;
class wxWindow;

class FrameOsc : public RemoteActions, private SessionListener {
public:
    // Applies the remembered settings. `window` parents the dialog and takes the remote
    // commands to the GUI thread; it, the session and the recording commands outlive this.
    // The streamer follows the session's streams as the session tells of their changes.
    FrameOsc(wxWindow* window, Session& session, RecordingControl& recording);
    ~FrameOsc() override;

    void OpenDialog();
    // Streams every sampling glove at every packet to `to` for this run, without remembering it.
    void StreamForThisRun(const HostPort& to);
    OscHub& Hub() { return m_hub; }

    std::string StartRecording(const std::string& fileName) override;
    void StopRecording() override;
    void PlaceMarker(const std::string& text) override;
    void StartSampling(int gloveId) override;
    void StopSampling(int gloveId) override;

private:
    void TakeStreams();
    void GlovesChanged() override { TakeStreams(); }
    void LinkStatesChanged() override { TakeStreams(); }
    void ReplayChanged() override { TakeStreams(); }

    wxWindow* m_window;
    Session& m_session;
    RecordingControl& m_recording;
    OscHub m_hub;
};
