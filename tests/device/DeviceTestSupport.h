// Fixtures for the device tests: a private WINDIR, a frame stand-in that counts refreshes and
// records operator messages, and one glove sampled through its link.
#pragma once

#include "DataGlove.h"
#include "GloveLink.h"
#include "GlovePacket.h"
#include "Messages.h"
#include "SamplingThread.h"
#include "ScopedWinDir.h"

#include <wx/event.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace devtest {

// Plays the frame: its link callbacks queue a refresh unless one waits, and its refresh handler
// clears the coalescing flag, as the frame's do. Counts refreshes queued (on the worker) and
// taken (here) to see how many ever waited at once.
class FrameStandIn : public wxEvtHandler {
public:
    FrameStandIn();
    ~FrameStandIn() override;
    // Any thread: what the frame does when the glove on display has new values.
    void RequestRefresh();

    // The callbacks a frame gives its links: refresh, state notice, operator message.
    std::shared_ptr<LinkEvents> events;
    std::atomic<int> stateNotices{0}; // state notifications queued
    std::atomic<bool> refreshPending{false};
    std::atomic<int> queued{0};     // refreshes put in the queue
    std::atomic<int> handled{0};    // refreshes taken out of it
    std::atomic<int> maxWaiting{0}; // most refreshes ever waiting at once
    std::vector<wxString> messages; // operator messages, in order (GUI thread only)

private:
    void OnRefresh(wxThreadEvent& event);
    MessageSink m_oldSink;
};

// Runs the queued work of every handler, as the event loop of the GUI thread would.
void ProcessQueued();
// Processes queued work until `done` or `timeoutMs`; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// One glove sampled through its own link (made at the first start, kept across restarts).
struct SampledGlove {
    explicit SampledGlove(int comport);
    ~SampledGlove(); // stops a thread that is still running
    // Starts a run; the glove asks for refreshes while `current` points at it. false when no
    // thread was made.
    bool Start(std::atomic<DataGlove*>& current, FrameStandIn& frame,
               SerialTimeouts timeouts = {500, 100});
    // Starts a run whose link notifies `frame` (refreshes only when the link is on display).
    bool Start(FrameStandIn& frame, SerialTimeouts timeouts = {500, 100});
    // Stops the run and waits for the thread; returns how long the stop took.
    std::chrono::milliseconds Stop();
    // CPU time the sampling thread has used so far.
    std::chrono::microseconds ThreadCpu() const;
    LinkStats Stats() const { return link->Stats(); }

    DataGlove glove;
    // The link's clock and stream size; set before the first start.
    NanoClock clock = SteadyNowNs;
    std::size_t ringCapacity = SampleRing::kDefaultCapacity;
    std::shared_ptr<GloveLink> link;
    SamplingThread* thread = nullptr;

private:
    bool Run(FrameStandIn& frame, std::shared_ptr<LinkEvents> events, SerialTimeouts timeouts);
};

using Payload = PacketPayload;
Payload PayloadOf(const glovesim::Sample& s);
std::vector<uint8_t> PacketBytes(const glovesim::Sample& s);
// A glove that has decoded exactly `payloads`, to compare the streamed one with.
void ExpectSameRecord(const DataGlove& actual, const std::vector<Payload>& payloads);

} // namespace devtest
