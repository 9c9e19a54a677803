/*
 * Holds points in a growing ring whose times strictly increase, which lets LowerBound and Nearest
 * search by bisection. Append refuses a sample that is not newer, decides whether the stream broke
 * before it, tracks how long the values have stayed the same, and trims by count and age. The
 * index mask works only while the capacity is a power of two.
 */
#include "TraceHistory.h"

#include <cmath>
#include <cstdlib>

namespace history {

TraceHistory::TraceHistory(int64_t keepNs, int64_t gapNs) : m_keepNs(keepNs), m_gapNs(gapNs) {}

bool TraceHistory::Append(const GloveSample& s, const PoseCalibration& pose) {
    HistoryPoint p;
    p.timeNs = s.timeNs;
    for (int f = 0; f < 5; ++f) {
        p.value[kFinger0 + f] = s.percent[f];
        p.value[kDeg0 + f] = static_cast<float>(pose.Degrees(f, s.fingerRaw[f]));
    }
    p.value[kRoll] = s.roll;
    p.value[kPitch] = s.pitch;
    for (int a = 0; a < 3; ++a)
        p.value[kAccX + a] = s.acc[a];
    bool sameRun = false;
    if (m_size > 0) {
        const HistoryPoint& last = Newest();
        // A dropped sample leaves m_lastSeq and a pending MarkBreak untouched, so the next
        // accepted one still shows the break.
        if (s.timeNs <= last.timeNs) {
            ++m_dropped;
            return false;
        }
        p.breakBefore = m_breakNext || s.seq != m_lastSeq + 1 || s.timeNs - last.timeNs > m_gapNs;
        // Two missing values (a finger without an angle) are the same.
        sameRun = !p.breakBefore &&
                  std::equal(p.value, p.value + kChannels, last.value, [](float a, float b) {
                      return a == b || (std::isnan(a) && std::isnan(b));
                  });
    }
    if (!sameRun)
        m_flatSinceNs = p.timeNs;
    m_breakNext = false;
    m_lastSeq = s.seq;
    // Popping before the push keeps Grow from doubling beyond kMaxPoints.
    if (m_size == kMaxPoints)
        PopOldest();
    Push(p);
    const int64_t oldest = p.timeNs - m_keepNs;
    // The size test keeps the newest point whatever m_keepNs is.
    while (m_size > 1 && At(0).timeNs < oldest)
        PopOldest();
    return true;
}

void TraceHistory::Push(const HistoryPoint& p) {
    if (m_size == m_buf.size())
        Grow();
    m_buf[(m_start + m_size) & m_mask] = p;
    ++m_size;
}

void TraceHistory::PopOldest() {
    m_start = (m_start + 1) & m_mask;
    --m_size;
}

void TraceHistory::Grow() {
    std::vector<HistoryPoint> bigger(m_buf.empty() ? 1024 : 2 * m_buf.size());
    // At still needs the old mask and start here, so both change only after the copy.
    for (std::size_t i = 0; i < m_size; ++i)
        bigger[i] = At(i);
    m_buf.swap(bigger);
    m_mask = m_buf.size() - 1;
    m_start = 0;
}

std::size_t TraceHistory::LowerBound(int64_t timeNs) const {
    std::size_t lo = 0, hi = m_size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (At(mid).timeNs < timeNs)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t TraceHistory::Nearest(int64_t timeNs, int64_t maxDistNs) const {
    const std::size_t after = LowerBound(timeNs);
    std::size_t best = m_size;
    int64_t bestDist = maxDistNs;
    for (const std::size_t i : {after - 1, after}) { // after - 1 wraps to a huge index at 0
        if (i >= m_size)
            continue;
        const int64_t dist = std::abs(At(i).timeNs - timeNs);
        // On a tie the later point wins: with points at 10 and 20, time 15 gives 20.
        if (dist <= bestDist) {
            best = i;
            bestDist = dist;
        }
    }
    return best;
}

} // namespace history
