// Streaming out and remote control in, as the frame runs them: one streamer and one control
// listener at a time, made and ended on the GUI thread. Remote commands are carried out on the
// GUI thread through the same operations as the menu commands.
#pragma once

#include "ControlServer.h"
#include "OscSettings.h"
#include "OscStreamer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class wxEvtHandler;

// What a remote command does; the frame implements it. GUI thread only.
class RemoteActions {
public:
    virtual ~RemoteActions() = default;
    // `fileName` empty: the usual name. Returns the file recorded into (a name already taken is
    // never written over: the next free one is used), empty when no recording started.
    virtual std::string StartRecording(const std::string& fileName) = 0;
    virtual void StopRecording() = 0;
    virtual void PlaceMarker(const std::string& text) = 0;
    virtual void StartSampling(int gloveId) = 0;
    virtual void StopSampling(int gloveId) = 0;
};

// The program log's line for a remote-control sender that was turned away.
std::string RejectedNote(const std::string& host);

// Carries out `command`; a started recording's file is told to its sender through `control`
// (a /velmara/record/file message with the path).
void CarryOut(const ControlCommand& command, RemoteActions& actions, ControlServer& control);

class OscHub {
public:
    // `gui` receives the commands (CallAfter) and must outlive the hub; so must `actions`.
    OscHub(wxEvtHandler* gui, RemoteActions* actions);
    ~OscHub();

    // GUI thread: the streams as they are now (the session's listing, taken whenever it tells
    // of a change); the streamer follows them from this.
    void SetStreams(std::vector<GloveStream> streams);

    // GUI thread. Starts, restarts or stops the streamer and the listener to match; returns
    // what went wrong in words (empty when all is as asked).
    std::string Apply(const OscSettings& settings);
    const OscSettings& Current() const { return m_current; }

    // GUI thread; null while off.
    const OscStreamer* Streamer() const { return m_streamer.get(); }
    const ControlServer& Control() const { return m_control; }

private:
    void Queue(const ControlCommand& command); // listener's thread

    // What the streamer's worker reads (it goes before these); replaced on the GUI thread.
    std::mutex m_streamsLock;
    std::vector<GloveStream> m_streams; // guarded by m_streamsLock
    wxEvtHandler* const m_gui;
    RemoteActions* const m_actions;
    OscSettings m_current;
    // GUI thread only: made, replaced and ended here.
    std::unique_ptr<OscStreamer> m_streamer;
    ControlServer m_control;
    // A command queued to the GUI thread runs only while the hub that queued it is there.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
