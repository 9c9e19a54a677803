/*
 * Runs one glove's sampling: Start makes the sample ring and the thread, Published counts what
 * arrives, and Stop asks the thread to end without waiting for it. Changes of state are made under
 * m_statusLock, which keeps m_status and its atomic copy m_state in step, and m_events hears of
 * them once the lock is released. A replay link counts through the same path by way of Replayed,
 * but has no thread. Ring, calibration and status each have their own mutex, and no method here
 * holds two at once.
 */
#include "GloveLink.h"

#include "DataGlove.h"
#include "SamplingThread.h"

#include <new>

GloveLink::GloveLink(DataGlove& record, std::shared_ptr<LinkEvents> events, NanoClock clock,
                     std::size_t ringCapacity)
    : m_record(record), m_gloveId(record.id), m_events(std::move(events)),
      m_clock(std::move(clock)), m_ringCapacity(ringCapacity) {
    // Before C++20 a default-made std::atomic has no defined value, so the slots are zeroed here;
    // a zero slot adds nothing in Stats().
    for (auto& step : m_stepCounts)
        step.store(0, std::memory_order_relaxed);
    m_status.sinceNs = m_clock();
}

// Defined here, where DataGlove is a complete type: the header only declares it, and the
// unique_ptr members must be able to delete one.
GloveLink::~GloveLink() = default;

std::shared_ptr<const SampleRing> GloveLink::Stream() const {
    std::lock_guard<std::mutex> guard(m_ringLock);
    return m_ring;
}

std::shared_ptr<SampleRing> GloveLink::ReplayRing() const {
    if (!Replay())
        return nullptr;
    std::lock_guard<std::mutex> guard(m_ringLock);
    return m_ring;
}

bool GloveLink::MakeStream() {
    std::lock_guard<std::mutex> guard(m_ringLock);
    if (m_ring)
        return true;
    try {
        // If this throws, m_ring stays null and a later Start can try again.
        m_ring = std::make_shared<SampleRing>(m_ringCapacity);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void GloveLink::SetCalibration(GloveCalibration calibration) {
    {
        // The lock ends with this block, before the notice: a listener that calls Calibration() on
        // this thread would otherwise lock the same mutex twice.
        std::lock_guard<std::mutex> guard(m_calibrationLock);
        m_calibration = std::move(calibration);
    }
    // It is part of what the stream's consumers follow: they hear of it as of a state change.
    m_events->StateChanged();
}

GloveCalibration GloveLink::Calibration() const {
    std::lock_guard<std::mutex> guard(m_calibrationLock);
    return m_calibration;
}

LinkStatus GloveLink::Status() const {
    std::lock_guard<std::mutex> guard(m_statusLock);
    return m_status;
}

LinkStats GloveLink::Stats() const {
    LinkStats s;
    s.packets = m_packets.load();
    s.discarded = m_discarded.load();
    s.lostOnLine = m_lostOnLine.load();
    s.timeouts = m_timeouts.load();
    s.reconnects = m_reconnects.load();
    s.lastPacketNs = m_lastPacketNs.load();
    // The current step and the nine before it.
    const uint64_t now = static_cast<uint64_t>(m_clock() / kStepNs);
    for (const auto& step : m_stepCounts) {
        // Each slot carries its own step number, so counts left from an earlier round are skipped.
        // With now = 123, steps 114 to 123 are added and 113 is not. A step the writer entered
        // after the clock was read fails at <= now.
        const uint64_t v = step.load(std::memory_order_relaxed);
        const uint64_t at = v >> 24;
        if (at <= now && now - at < kSteps)
            s.packetsLastSecond += v & 0xFFFFFF;
    }
    std::lock_guard<std::mutex> guard(m_statusLock);
    s.lastError = m_lastError;
    return s;
}

GloveStream GloveLink::Describe() const {
    GloveStream s;
    s.gloveId = m_gloveId;
    s.ring = Stream();
    s.replay = Replay();
    s.calibration = Calibration();
    s.lostOnLine = LostOnLine();
    // Taken only after the calls above have released their own locks. The fields are read one
    // after another, so they may belong to slightly different moments.
    std::lock_guard<std::mutex> guard(m_statusLock);
    s.state = m_status.state;
    s.device = m_status.device;
    return s;
}

bool GloveLink::Running() const {
    return m_thread && m_thread->m_running;
}

void GloveLink::ThreadDeleted(const SamplingThread* thread) {
    // A finished thread's object may be deleted after Start has already put a newer one in
    // m_thread; the comparison keeps the newer one.
    if (m_thread == thread)
        m_thread = nullptr;
}

std::shared_ptr<GloveLink> GloveLink::ForReplay(std::unique_ptr<DataGlove> record,
                                                std::shared_ptr<LinkEvents> events,
                                                const std::string& source, NanoClock clock) {
    // The link refers to the DataGlove itself, so moving the unique_ptr into m_replayRecord below
    // leaves m_record valid.
    auto link = std::make_shared<GloveLink>(*record, std::move(events), std::move(clock));
    if (!link->MakeStream())
        throw std::bad_alloc(); // the caller's "not enough memory" message
    link->m_replayRecord = std::move(record);
    link->SetDevice(source);
    return link;
}

void GloveLink::Replayed(const GloveSample& sample) {
    Published(sample, m_clock());
    if (OnDisplay() && m_events->onDisplayValues)
        m_events->onDisplayValues();
}

void GloveLink::SetReplayPlaying(bool playing) {
    SetState(playing ? LinkState::Streaming : LinkState::Stopped);
}

SamplingThread* GloveLink::Start(SerialTimeouts timeouts) {
    // One writer per stream: a thread that has not let go yet is not doubled; a replay is the
    // writer of its own.
    if (Running() || Retired() || Replay())
        return nullptr;
    // The ring must exist before the thread runs, because the writer reads m_ring without the
    // lock. A restart finds the earlier ring and goes on with its numbering.
    if (!MakeStream()) {
        NoteError("not enough memory for this glove's samples");
        return nullptr;
    }
    m_record.sampling = true;
    auto* thread = new SamplingThread(shared_from_this(), timeouts);
    if (thread->Create() != wxTHREAD_NO_ERROR) {
        delete thread;
        NoteError("cannot create a sampling thread");
        return nullptr;
    }
    // The order matters up to Run: Opening is set first so that it cannot overwrite a state set by
    // the new thread, and m_running is set first so that Running() already holds and a second
    // Start is refused.
    m_thread = thread;
    SetState(LinkState::Opening);
    thread->m_running = true;
    thread->Run(); // fails only for a thread that already runs
    return thread;
}

void GloveLink::Stop() {
    m_record.sampling = false;
    if (!Running())
        return;
    {
        std::lock_guard<std::mutex> guard(m_statusLock);
        // A thread that has just ended stays stopped: nothing would end a stop asked now.
        if (m_status.state == LinkState::Stopped || m_status.state == LinkState::Stopping)
            return;
        m_status.state = LinkState::Stopping;
        m_status.reason = OpenFailure::None;
        m_status.sinceNs = m_clock();
        // Stored while m_statusLock is held, so that two changes cannot leave m_state and
        // m_status.state with different values.
        m_state.store(LinkState::Stopping, std::memory_order_release);
    }
    m_events->StateChanged();
}

void GloveLink::Retire(std::unique_ptr<DataGlove> record) {
    // Stop does not wait, so the thread may go on using the record. Ownership moves here but the
    // object stays where it is, and m_record still refers to it.
    Stop();
    m_retired = std::move(record);
}

void GloveLink::SetState(LinkState state, OpenFailure reason) {
    {
        std::lock_guard<std::mutex> guard(m_statusLock);
        // Repeating the current state neither restarts sinceNs nor sends a notice.
        if (m_status.state == state && m_status.reason == reason)
            return;
        // A stop asked for is not undone by what the thread sees while it winds down.
        if (m_status.state == LinkState::Stopping && state != LinkState::Stopped)
            return;
        m_status.state = state;
        m_status.reason = state == LinkState::CannotOpen ? reason : OpenFailure::None;
        m_status.sinceNs = m_clock();
        m_state.store(state, std::memory_order_release);
    }
    m_events->StateChanged();
}

void GloveLink::SetDevice(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_statusLock);
    m_status.device = path;
}

void GloveLink::NoteError(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_statusLock);
    m_lastError = text;
}

void GloveLink::Published(const GloveSample& sample, int64_t nowNs) {
    m_packets.fetch_add(1, std::memory_order_relaxed);
    if (sample.lost > 0) {
        m_lostOnLine.fetch_add(sample.lost, std::memory_order_relaxed);
        // The stream's consumers carry the count (OSC status, the recording): tell them, as of
        // a state change. Losses are rare, and the notice waits for none.
        m_events->StateChanged();
    }
    m_lastPacketNs.store(sample.timeNs, std::memory_order_relaxed);
    const uint64_t at = static_cast<uint64_t>(nowNs / kStepNs);
    auto& step = m_stepCounts[at % kSteps];
    const uint64_t v = step.load(std::memory_order_relaxed);
    // A plain load and store is enough with a single writer. At nowNs = 12,345,678,901 the step is
    // 123 and the slot 3: the first packet replaces what step 113 left there with a count of 1,
    // later ones add 1 to the low 24 bits.
    step.store(v >> 24 == at ? v + 1 : (at << 24) | 1, std::memory_order_relaxed);
    // Testing the atomic first keeps a steady stream of packets away from m_statusLock.
    if (State() != LinkState::Streaming)
        SetState(LinkState::Streaming);
}

void GloveLink::ThreadEnded() {
    {
        // Only the status is reset: m_lastError keeps its text, so Stats() can still tell why the
        // thread ended.
        std::lock_guard<std::mutex> guard(m_statusLock);
        // Forced: Stopping gives way to nothing else.
        m_status.state = LinkState::Stopped;
        m_status.reason = OpenFailure::None;
        m_status.sinceNs = m_clock();
        m_state.store(LinkState::Stopped, std::memory_order_release);
    }
}
