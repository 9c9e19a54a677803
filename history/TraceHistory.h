// The recent samples of one glove as the charts need them: time, the ten computed values and
// where the stream broke (lost packets, a stop, an unplug), oldest first.
#pragma once

#include "GloveSample.h"
#include "PoseCalibration.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace history {

// The traces of a glove, in the order the charts draw them.
enum Channel {
    kFinger0 = 0, // percent[0..4]
    kRoll = 5,
    kPitch = 6,
    kAccX = 7, // acc[0..2]
    // The fingers in degrees from the glove's pose calibration, each packet's raw reading as a
    // recording's angle columns; NaN without an angle.
    kDeg0 = 10,
    kChannels = 15,
};

struct HistoryPoint {
    int64_t timeNs = 0;
    float value[kChannels] = {};
    // Set when the stream broke between the previous point and this one: the charts draw no
    // line across it. The oldest point held has no predecessor and is not flagged for it.
    bool breakBefore = false;
};

constexpr int64_t kSecondNs = 1000000000;

class TraceHistory {
public:
    // Keeps points no older than `keepNs` before the newest; a pause longer than `gapNs`
    // between two samples, or a jump in their sequence numbers, is a break.
    explicit TraceHistory(int64_t keepNs = 60 * kSecondNs, int64_t gapNs = kSecondNs / 10);

    // Adds a sample that is newer than the newest point, its angles from `pose`; an older or
    // equal time cannot be placed on the time axis and is dropped (returns false).
    bool Append(const GloveSample& sample, const PoseCalibration& pose = PoseCalibration());
    // The next sample starts a new segment whatever its number and time.
    void MarkBreak() { m_breakNext = true; }

    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    // Point i, 0 being the oldest held.
    const HistoryPoint& At(std::size_t i) const { return m_buf[(m_start + i) & m_mask]; }
    const HistoryPoint& Newest() const { return At(m_size - 1); }
    // Index of the first point at or after `timeNs` (Size() when there is none).
    std::size_t LowerBound(int64_t timeNs) const;
    // Index of the point nearest to `timeNs` and at most `maxDistNs` from it, or Size().
    std::size_t Nearest(int64_t timeNs, int64_t maxDistNs) const;
    // Samples dropped for an unplaceable time.
    uint64_t Dropped() const { return m_dropped; }
    // Time of the first point of the newest run of points with the newest point's values and
    // no break among them (a still hand): a chart of that run looks the same wherever it
    // scrolls. The run's first point may have been dropped as too old since.
    int64_t FlatSinceNs() const { return m_flatSinceNs; }

    // Whatever the time stamps, no more points than this are held (about 227 s at 576/s).
    static constexpr std::size_t kMaxPoints = std::size_t{1} << 17;

private:
    void Push(const HistoryPoint& p);
    void Grow();
    void PopOldest();

    int64_t m_keepNs;
    int64_t m_gapNs;
    std::vector<HistoryPoint> m_buf; // ring; capacity a power of two
    std::size_t m_mask = 0;
    std::size_t m_start = 0;
    std::size_t m_size = 0;
    uint64_t m_lastSeq = 0;
    bool m_breakNext = false;
    uint64_t m_dropped = 0;
    int64_t m_flatSinceNs = 0;
};

} // namespace history
