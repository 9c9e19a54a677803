// One glove's link: the start and stop of its sampling, the link's state, statistics that live
// as long as the glove record, and the stream of timestamped samples that consumers read.
//
// Made on the GUI thread with the glove record and dropped when the record is removed. The
// sampling thread holds the link while it runs; a link whose record was removed while its thread
// still ran owns the record until then.
#pragma once

#include "GloveStream.h"
#include "LinkEvents.h"
#include "LinkState.h"
#include "PoseCalibration.h"
#include "SampleRing.h"
#include "SerialPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class DataGlove;
class SamplingThread;

struct LinkStatus {
    LinkState state = LinkState::Stopped;
    int64_t sinceNs = 0;                    // when the state was entered, on the link's clock
    OpenFailure reason = OpenFailure::None; // CannotOpen only
    std::string device;                     // the device path the link opens
};

// A copy of the link's counters for this run of the program (they survive thread restarts).
struct LinkStats {
    uint64_t packets = 0;           // payloads decoded
    uint64_t packetsLastSecond = 0; // of those, in the last second (in 100 ms steps)
    uint64_t discarded = 0;         // bytes thrown away by the header scan or a cut packet
    uint64_t lostOnLine = 0;        // packets the glove sent that never arrived (line model)
    uint64_t timeouts = 0;          // packet waits that ended with a silent line
    uint64_t reconnects = 0;        // re-opens after the device went away
    int64_t lastPacketNs = 0;       // receive time of the last packet; 0 before the first
    std::string lastError;          // the last failure's text; empty when none
};

class GloveLink : public std::enable_shared_from_this<GloveLink> {
public:
    // A line that sends nothing for longer than this is Silent.
    static constexpr int64_t kSilentNs = 500'000'000;

    GloveLink(DataGlove& record, std::shared_ptr<LinkEvents> events, NanoClock clock = SteadyNowNs,
              std::size_t ringCapacity = SampleRing::kDefaultCapacity);
    ~GloveLink();
    GloveLink(const GloveLink&) = delete;
    GloveLink& operator=(const GloveLink&) = delete;

    // Any thread.
    int GloveId() const { return m_gloveId; }
    // Null until the glove first streams or replays: an idle glove keeps no ring (a project
    // may hold thousands of gloves). Once made, the same stream for the link's life.
    std::shared_ptr<const SampleRing> Stream() const;
    LinkState State() const { return m_state.load(std::memory_order_acquire); }
    LinkStatus Status() const;
    LinkStats Stats() const;
    // Packets decoded so far: Stats().packets without copying the rest.
    uint64_t Packets() const { return m_packets.load(std::memory_order_relaxed); }
    // Packets lost on the line so far: Stats().lostOnLine without copying the rest.
    uint64_t LostOnLine() const { return m_lostOnLine.load(std::memory_order_relaxed); }
    // The stream as its consumers see it: id, ring, state, device, replay or live.
    GloveStream Describe() const;
    // GUI thread: true while the link's sampling thread still uses the record (its m_running,
    // the one mark of that).
    bool Running() const;

    // GUI thread. Marks the record as sampling and runs a new sampling thread for it. The
    // caller joins and deletes the returned thread (the frame's thread table); nullptr when no
    // thread could be made, there is no memory for the glove's stream (Stats().lastError says
    // so) or the previous one has not let go yet.
    SamplingThread* Start(SerialTimeouts timeouts = {});
    // GUI thread. Asks the thread to end after its current packet attempt; never waits.
    void Stop();
    // GUI thread. Takes over a record removed from the project while its thread may still use
    // it; the link then owns it until the link itself goes.
    void Retire(std::unique_ptr<DataGlove> record);
    bool Retired() const { return m_retired != nullptr; }
    // The record; GUI thread, or the link's sampling thread while it runs.
    DataGlove& Record() const { return m_record; }

    // A link fed by a replay instead of a port: it owns its record, never starts a sampling
    // thread, and reads as streaming while the replay plays. `source` names the replayed file
    // where a live link names its device.
    static std::shared_ptr<GloveLink> ForReplay(std::unique_ptr<DataGlove> record,
                                                std::shared_ptr<LinkEvents> events,
                                                const std::string& source,
                                                NanoClock clock = SteadyNowNs);
    bool Replay() const { return m_replayRecord != nullptr; }
    // A replay link's stream, for the player that is its one writer; null for a live link.
    std::shared_ptr<SampleRing> ReplayRing() const;
    // The replay's thread: the player published `sample` into the stream; it is counted, and
    // the displays asked to repaint when the glove is on them.
    void Replayed(const GloveSample& sample);
    // Any thread: Streaming while the replay plays, Stopped while it is paused or has ended.
    void SetReplayPlaying(bool playing);

    // Whether this glove's packets ask the GUI to repaint the displays. Any thread.
    void SetOnDisplay(bool shown) { m_onDisplay = shown; }
    bool OnDisplay() const { return m_onDisplay; }

    LinkEvents& Events() const { return *m_events; }
    const NanoClock& Clock() const { return m_clock; }

    // The glove's pose calibration and profile, for the consumers that turn its stream's raw
    // readings into degrees. Any thread; the sampling thread never takes it. Setting it tells the
    // link's events as a state change does.
    void SetCalibration(GloveCalibration calibration);
    GloveCalibration Calibration() const;

private:
    friend class SamplingThread;
    // The sampling thread's side.
    void SetState(LinkState state, OpenFailure reason = OpenFailure::None);
    void NoteError(const std::string& text);
    void SetDevice(const std::string& path);
    void Published(const GloveSample& sample, int64_t nowNs);
    // GUI thread, before the stream's writer first runs: makes the ring. False (and the link
    // unchanged) when there is no memory for it.
    bool MakeStream();
    uint64_t NextSeq() const { return m_ring->Published(); }
    void Publish(const GloveSample& sample) { m_ring->Publish(sample); }
    // The thread's state is Stopped; its notice follows once its m_running is clear, so that
    // whoever reads the state then also finds the thread let go.
    void ThreadEnded();
    // The thread object goes (deleted on the GUI thread); the link forgets it.
    void ThreadDeleted(const SamplingThread* thread);

    DataGlove& m_record;
    const int m_gloveId;
    const std::shared_ptr<LinkEvents> m_events;
    const NanoClock m_clock;
    // The stream: its samples are written by the link's sampling thread only (one at a time)
    // and read by anyone. The pointer is set once by the GUI thread before the first writer
    // runs and never changed after, so the writer reads it as it is; everyone else takes
    // m_ringLock, which guards the pointer (never a sample).
    const std::size_t m_ringCapacity;
    mutable std::mutex m_ringLock;
    std::shared_ptr<SampleRing> m_ring;
    std::atomic<bool> m_onDisplay{false};

    std::atomic<LinkState> m_state{LinkState::Stopped};
    // Guards the status details and the last error. Never taken for a packet.
    mutable std::mutex m_statusLock;
    LinkStatus m_status;     // guarded by m_statusLock
    std::string m_lastError; // guarded by m_statusLock

    mutable std::mutex m_calibrationLock; // guards m_calibration
    GloveCalibration m_calibration;

    // Counters: written by the sampling thread, read by anyone.
    std::atomic<uint64_t> m_packets{0};
    std::atomic<uint64_t> m_discarded{0};
    std::atomic<uint64_t> m_lostOnLine{0};
    std::atomic<uint64_t> m_timeouts{0};
    std::atomic<uint64_t> m_reconnects{0};
    std::atomic<int64_t> m_lastPacketNs{0};
    // Packets per 100 ms step: (step number << 24) | count, for the last-second figure.
    static constexpr int kSteps = 10;
    static constexpr int64_t kStepNs = 100'000'000;
    std::atomic<uint64_t> m_stepCounts[kSteps];

    // The thread started last, while its object lives; one at a time (Start refuses while it
    // runs). GUI thread only.
    const SamplingThread* m_thread = nullptr;
    // A record removed from the project, kept until the link goes. GUI thread only.
    std::unique_ptr<DataGlove> m_retired;
    // A replayed glove's record; set at construction, so any thread may test it.
    std::unique_ptr<DataGlove> m_replayRecord;
};
