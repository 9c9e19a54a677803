// The frame's side of streaming and remote control: the hub with the remembered settings, the
// Tools > Streaming... dialog, the --osc stream of one run, and the remote commands carried out
// through the frame's own operations.
#pragma once

#include "OscHub.h"
#include "OscOption.h"

class MyFrame;

class FrameOsc : public RemoteActions {
public:
    // Applies the remembered settings.
    FrameOsc(MyFrame& frame, StreamListing streams);

    void OpenDialog();
    // Streams every sampling glove at every packet to `to` for this run, without remembering it.
    void StreamForThisRun(const HostPort& to);
    OscHub& Hub() { return m_hub; }

    void StartRecording(const std::string& fileName) override;
    void StopRecording() override;
    void PlaceMarker(const std::string& text) override;
    void StartSampling(int gloveId) override;
    void StopSampling(int gloveId) override;

private:
    MyFrame& m_frame;
    OscHub m_hub;
};
