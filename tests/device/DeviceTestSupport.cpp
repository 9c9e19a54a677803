/*
 * Stands in for the program's frame and drives one glove's sampling thread, so that a test can
 * watch what passes between the worker and the GUI thread. Link callbacks touch atomics and queue
 * events; the queued handlers run when the test calls ProcessQueued or WaitUntil. The callbacks
 * hold plain references to the frame, which therefore has to outlive their use.
 */
#include "DeviceTestSupport.h"

#include "PendingWork.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/intl.h>

#include <cstring>
#include <pthread.h>
#include <thread>
#include <time.h>

namespace devtest {

FrameStandIn::FrameStandIn() : events(std::make_shared<LinkEvents>()) {
    Bind(wxEVT_THREAD, &FrameStandIn::OnRefresh, this);
    m_oldSink = SetMessageSink([this](const wxString& text) { messages.push_back(text); });
    events->onDisplayValues = [this] { RequestRefresh(); };
    events->onStateChange = [this] {
        ++stateNotices;
        CallAfter([this] { events->TakeStateNotice(); });
    };
    events->onMessage = [this](const char* text, const std::string& detail) {
        // Only the pointer `text` is captured, while `detail` is copied, so the text has to stay
        // valid until the queue is run, as a string literal does.
        CallAfter([text, detail] { ShowMessage(OperatorMessage(text, detail)); });
    };
}

FrameStandIn::~FrameStandIn() {
    SetMessageSink(m_oldSink);
}

void FrameStandIn::RequestRefresh() {
    if (refreshPending.exchange(true))
        return; // the previous one has not been taken yet
    // Counts this refresh too: the fifth one queued after four were handled gives 1.
    const int waiting = ++queued - handled.load();
    int seen = maxWaiting.load();
    // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop ends once
    // another thread has stored a value at least as high.
    while (waiting > seen && !maxWaiting.compare_exchange_weak(seen, waiting)) {
    }
    QueueEvent(new wxThreadEvent(wxEVT_THREAD));
}

void FrameStandIn::OnRefresh(wxThreadEvent&) {
    // Counted before the flag is cleared. In the other order a worker could queue the next refresh
    // in between and see two waiting where there is one.
    ++handled;
    refreshPending = false; // the frame clears the flag, then repaints
}

void ProcessQueued() {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    return basetest::PumpUntil(done, timeoutMs);
}

SampledGlove::SampledGlove(int comport) {
    glove.comport = comport;
}

SampledGlove::~SampledGlove() {
    if (thread)
        Stop();
}

bool SampledGlove::Start(std::atomic<DataGlove*>& current, FrameStandIn& frame,
                         SerialTimeouts timeouts) {
    // The selection belongs to the GUI: its callback, not the link, looks at it.
    auto events = std::make_shared<LinkEvents>();
    events->onDisplayValues = [this, &current, &frame] {
        if (current.load() == &glove)
            frame.RequestRefresh();
    };
    // Passed on to the frame's own LinkEvents, the object on which its queued notice is later
    // taken.
    events->onStateChange = [&frame] { frame.events->StateChanged(); };
    events->onMessage = frame.events->onMessage;
    if (!Run(frame, events, timeouts))
        return false;
    // Has to follow Run, which makes the link. The link then asks for refreshes throughout, and
    // the callback above decides by `current`.
    link->SetOnDisplay(true);
    return true;
}

bool SampledGlove::Start(FrameStandIn& frame, SerialTimeouts timeouts) {
    return Run(frame, frame.events, timeouts);
}

bool SampledGlove::Run(FrameStandIn&, std::shared_ptr<LinkEvents> events, SerialTimeouts timeouts) {
    // A restart reuses the link and with it the callbacks, clock and capacity of the first start;
    // the `events` passed later are not used.
    if (!link)
        link = std::make_shared<GloveLink>(glove, std::move(events), clock, ringCapacity);
    thread = link->Start(timeouts);
    return thread != nullptr;
}

std::chrono::milliseconds SampledGlove::Stop() {
    const auto begin = std::chrono::steady_clock::now();
    // Needs a started thread. The link is told to stop before the join, and the checks follow the
    // join, when the thread can no longer change what they read. Wait leaves the thread object to
    // its owner, hence the delete.
    link->Stop();
    thread->Wait();
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_FALSE(thread->m_running.load());
    EXPECT_FALSE(link->Running());
    EXPECT_EQ(link->State(), LinkState::Stopped);
    delete thread;
    thread = nullptr;
    return std::chrono::duration_cast<std::chrono::milliseconds>(took);
}

std::chrono::microseconds SampledGlove::ThreadCpu() const {
    clockid_t clock;
    timespec ts{};
    // The thread must not have been joined yet. On failure `ts` stays zero and so does the result;
    // otherwise 1 s and 250,000,000 ns give 1,250,000 µs.
    if (::pthread_getcpuclockid(static_cast<pthread_t>(thread->GetId()), &clock) != 0 ||
        ::clock_gettime(clock, &ts) != 0)
        ADD_FAILURE() << "no CPU clock for the sampling thread";
    return std::chrono::seconds(ts.tv_sec) + std::chrono::microseconds(ts.tv_nsec / 1000);
}

Payload PayloadOf(const glovesim::Sample& s) {
    return EncodePayload(s);
}

std::vector<uint8_t> PacketBytes(const glovesim::Sample& s) {
    const WirePacket p = EncodePacket(s);
    return std::vector<uint8_t>(p.begin(), p.end());
}

void ExpectSameRecord(const DataGlove& actual, const std::vector<Payload>& payloads) {
    DataGlove expected;
    for (const Payload& p : payloads)
        expected.Decode(p.data());
    EXPECT_EQ(0, std::memcmp(actual.fingerhist, expected.fingerhist, sizeof expected.fingerhist));
    EXPECT_EQ(0, std::memcmp(actual.acchist, expected.acchist, sizeof expected.acchist));
    const GloveValues a = actual.Snapshot();
    const GloveValues e = expected.Snapshot();
    for (int j = 0; j < DataGlove::kFingers; ++j)
        EXPECT_FLOAT_EQ(a.percent[j], e.percent[j]) << "finger " << j;
    EXPECT_FLOAT_EQ(a.roll, e.roll);
    EXPECT_FLOAT_EQ(a.pitch, e.pitch);
}

} // namespace devtest
