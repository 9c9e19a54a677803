// Plays a recording through the live path: each recorded glove gets a glove record, whose
// Decode takes the raw values packed back into packet payloads, and a sample ring that readers
// follow exactly as they follow a link's. Rows come out at their recorded timing, scaled by the
// speed (1x, 2x, 4x...), or as fast as possible; pause, restart and the position are controlled
// from any thread.
#pragma once

#include "CsvReader.h"
#include "DataGlove.h"
#include "SampleRing.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rec {

// Where a recorded glove's rows go: the glove record that decodes them on the player's thread,
// as a sampling thread would, and the ring the player publishes them into as its one writer
// (a replay link's own stream). Either may be left out: the player then makes its own.
struct ReplayTarget {
    DataGlove* record = nullptr;
    std::shared_ptr<SampleRing> ring;
};

// One replayed glove: where its rows go.
struct ReplayGlove {
    GloveInfo info;
    // Owned here unless the caller handed in a record of its own.
    DataGlove* record = nullptr;
    std::shared_ptr<SampleRing> ring;
    std::atomic<uint64_t> delivered{0}; // rows published since the player was made
    // The profile and pose calibration of the rows played so far ("none" is empty), and how
    // often they changed: the player's thread writes them before it reports the row they
    // apply to, and only the report (`delivered`, on that thread) may read them.
    GloveCalibration calibration;
    uint64_t calibrationChanges = 0;

    std::unique_ptr<DataGlove> owned;
};

class ReplayPlayer {
public:
    static constexpr double kFastest = 0; // a speed: no waiting between rows

    // Called on the player's thread after a glove's ring received `sample`.
    using Delivered = std::function<void(const ReplayGlove& glove, const GloveSample& sample)>;

    // `targets` (optional) gives the record and ring for a recorded glove; they must outlive
    // the player. `delivered` is optional. Nothing plays before Play().
    explicit ReplayPlayer(Recording recording,
                          const std::function<ReplayTarget(const GloveInfo&)>& targets = {},
                          Delivered delivered = {});
    ~ReplayPlayer(); // stops and joins the thread
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    const std::vector<std::unique_ptr<ReplayGlove>>& Gloves() const { return m_gloves; }
    const ReplayGlove* Find(int gloveId) const;

    // Called on the player's thread for each played row that carries a marker, with the time
    // the row was stamped. Set before the first Play().
    using MarkerSink =
        std::function<void(const ReplayGlove&, const RecordedRow& row, int64_t timeNs)>;
    void SetMarkerSink(MarkerSink sink) { m_markerSink = std::move(sink); }

    // Any thread.
    void Play();
    void Pause();
    void Restart(); // back to the first row; keeps playing or paused as it was
    // To the first row at or after `positionUs` of recorded time (the end for a time past it),
    // with the calibration in effect there; keeps playing or paused as it was.
    void Seek(int64_t positionUs);
    void SetSpeed(double speed);
    bool Playing() const;
    bool Finished() const { return m_finished; }
    int64_t PositionUs() const { return m_positionUs; } // recorded time of the last row played
    int64_t DurationUs() const;

private:
    void Run();
    // `speed` scales the recorded time of a loss before the row (kFastest: just before it).
    void Deliver(std::size_t row, int64_t timeNs, double speed);
    void PrimeGloves(); // the first row of each glove fills its record's sample window
    // Each glove's last row before `row` (its first when it has none) fills its window.
    void PrimeAt(std::size_t row);
    // Applies the range changes that took effect up to row `row`, from `*next` on.
    void ApplyRanges(std::size_t row, std::size_t* next);
    // Takes the profile and pose lines up to row `row` from the indexes on, and moves them on.
    void Recalibrate(std::size_t row, std::size_t* profile, std::size_t* pose);

    const Recording m_recording;
    const Delivered m_delivered;
    MarkerSink m_markerSink; // set before the first Play, read by the player's thread
    std::vector<std::unique_ptr<ReplayGlove>> m_gloves; // fixed after construction
    std::vector<int> m_gloveOfRow;                      // index into m_gloves, per row
    // Packets lost on the line before a row of the same glove: count and when the first was due.
    struct RowLoss {
        uint64_t count = 0;
        int64_t timeUs = 0;
    };
    std::map<std::size_t, RowLoss> m_lossBeforeRow;

    mutable std::mutex m_mutex; // guards the commands below; the thread waits on m_wake
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_playing = false;
    bool m_restart = false;
    int64_t m_seekUs = -1; // a seek asked for; -1: none
    double m_speed = 1;
    uint64_t m_commands = 0; // counts changes, so the thread re-plans its wait

    // Written by the player's thread, read by anyone.
    std::atomic<std::size_t> m_next{0};
    std::atomic<int64_t> m_positionUs{0};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace rec
