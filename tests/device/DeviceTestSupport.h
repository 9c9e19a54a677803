// Fixtures for the device tests: a private WINDIR, a frame stand-in that counts refreshes and
// records operator messages, and the frame's start and stop sequence for one glove.
#pragma once

#include "CommandIds.h"
#include "DataGlove.h"
#include "GlovePacket.h"
#include "Messages.h"
#include "SamplingThread.h"

#include <wx/event.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace devtest {

// Sets WINDIR to a fresh directory for the test's life and removes it afterwards.
class ScopedWinDir {
public:
    ScopedWinDir();
    ~ScopedWinDir();
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
};

// Plays the frame: its refresh handler clears the coalescing flag, as the frame's does.
// Counts refreshes queued (on the worker) and taken (here) to see how many ever waited at once.
class FrameStandIn : public wxEvtHandler {
public:
    FrameStandIn();
    ~FrameStandIn() override;
    void QueueEvent(wxEvent* event) override;

    std::atomic<bool> refreshPending{false};
    std::atomic<int> queued{0};     // refreshes put in the queue
    std::atomic<int> handled{0};    // refreshes taken out of it
    std::atomic<int> maxWaiting{0}; // most refreshes ever waiting at once
    std::vector<wxString> messages; // operator messages, in order (GUI thread only)

private:
    void OnRefresh(wxCommandEvent& event);
    MessageSink m_oldSink;
};

// Runs the queued work of every handler, as the event loop of the GUI thread would.
void ProcessQueued();
// Processes queued work until `done` or `timeoutMs`; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// One glove being sampled, started and stopped the way the frame does it.
struct SampledGlove {
    explicit SampledGlove(int comport);
    ~SampledGlove(); // stops a thread that is still running
    // false when Create() failed.
    bool Start(std::atomic<DataGlove*>& current, FrameStandIn& frame,
               SerialTimeouts timeouts = {500, 100});
    // Clears the sampling flag and waits for the thread; returns how long the stop took.
    std::chrono::milliseconds Stop();
    // CPU time the sampling thread has used so far.
    std::chrono::microseconds ThreadCpu() const;

    DataGlove glove;
    SamplingThread* thread = nullptr;
};

using Payload = std::array<uint8_t, DataGlove::kPayloadSize>;
Payload PayloadOf(const glovesim::Sample& s);
std::vector<uint8_t> PacketBytes(const glovesim::Sample& s);
// A glove that has decoded exactly `payloads`, to compare the streamed one with.
void ExpectSameRecord(const DataGlove& actual, const std::vector<Payload>& payloads);

} // namespace devtest
