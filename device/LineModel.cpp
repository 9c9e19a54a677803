#include "LineModel.h"

#include "PacketCodec.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// One lowest point is kept per block of packets (55 ms), and the fit looks back over the
// last 1152 blocks (64 s): long enough for a slope good to about a part in a million.
constexpr int kBlockPackets = 32;
constexpr std::size_t kMaxBlocks = 1152;
// A slope is fitted to a line that spans this long. Until the line spans kSlopeTrustNs, a new
// slope is taken only when it moves the line over its span by more than kSlopeSignificance
// times the noise of the lowest points (and at least kSlopeEvidenceNs): early fits rest on
// few lucky points, and a wrong tilt would cost more than a slope left as it was.
constexpr double kFitSpanNs = 0.5e9;
constexpr double kSlopeEvidenceNs = 0.05e6;
constexpr double kSlopeSignificance = 8;
constexpr double kSlopeTrustNs = 40e9;
// The offset: the highest line of the fitted slope under the points of the last 30 s.
constexpr double kOffsetNs = 30e9;
// The newest half second of points all lying this many packets above the line means the line
// moved up (a pause too short to be seen at once): it starts again from those points.
constexpr double kRecentNs = 0.5e9;
constexpr double kRaisedPackets = 2;
// Slope bounds around the nominal interval: a glove's clock may be off by 2 %.
constexpr double kSlopeBound = 0.03;
// The recording writes microseconds: consecutive stamps differ by at least one.
constexpr int64_t kStepNs = 1000;
// After dropped bytes, how long the points are watched to count the packets lost there.
constexpr double kWatchNs = 150e6;
constexpr int64_t kWatchMinPoints = 16;
constexpr int kWatchReads = 6;
// The first line is watched this long before its interval is taken (at least this many
// packets): a glove that sends slower than the line has its own interval.
constexpr int64_t kAcquireNs = 500'000'000;
constexpr std::size_t kAcquirePackets = 16;
// Spaced this much wider than the line's interval, a glove plainly paces itself.
constexpr double kSlowerPacing = 1.25;

struct XY {
    double x, y;
};
double Cross(const XY& o, const XY& a, const XY& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
} // namespace

LineModel::LineModel(double intervalNs) : m_nominal(intervalNs), m_interval(intervalNs) {}

PacketTime LineModel::Next(const PacketArrival& arrival) {
    PacketTime out;
    auto report = [&](uint32_t lost, int64_t fromNs) {
        if (lost == 0)
            return;
        if (out.lost == 0)
            out.lostFromNs = fromNs;
        out.lost += lost;
    };
    const int64_t behind = static_cast<int64_t>(arrival.behindBytes / kPacketSize);
    Point p;
    p.c = arrival.readNs - std::llround(static_cast<double>(behind) * m_interval);
    if (m_have && m_watch.active && arrival.skippedBytes > 0) {
        const uint32_t found = EndWatch(); // a new event: settle the last one first
        report(found, std::llround(Line(m_watch.beforeN + 1 + m_watch.reported)));
    }
    if (!m_have) {
        p.n = m_n + (m_stamped ? 1 : 0);
        out.newLine = m_stamped;
        StartLine(p);
        if (!m_acquired) {
            m_acquiring = true;
            m_first.assign(1, p);
        }
    } else if (m_acquiring) {
        const uint32_t hint = static_cast<uint32_t>(arrival.skippedBytes / kPacketSize);
        report(hint, m_lastStamp + std::llround(m_interval));
        m_lostTotal += hint;
        p.n = m_n + 1 + hint;
        m_first.push_back(p);
    } else {
        const uint32_t hint = static_cast<uint32_t>(arrival.skippedBytes / kPacketSize);
        const int64_t beforeN = m_n;
        p.n = m_n + 1 + hint;
        const double late = static_cast<double>(p.c) - Line(p.n);
        const int64_t firstMissingNs = std::llround(Line(m_n + 1));
        if (arrival.countExact && late > static_cast<double>(kPauseNs)) {
            if (arrival.skippedBytes > 0) {
                // Bytes were dropped and the line went on meanwhile: packets were lost. The
                // time says about how many; the watch settles the number.
                const auto more = static_cast<uint32_t>(std::floor(late / m_interval));
                p.n += more;
                report(hint, firstMissingNs);
                m_lostTotal += hint;
                StartWatch(p.n, hint, more);
                m_watch.beforeN = beforeN;
            } else {
                if (m_watch.active) {
                    const uint32_t found = EndWatch();
                    report(found, std::llround(Line(m_watch.beforeN + 1 + m_watch.reported)));
                }
                p.n = m_n + 1;
                StartLine(p);
                out.newLine = true;
            }
        } else if (arrival.skippedBytes > 0) {
            report(hint, firstMissingNs);
            m_lostTotal += hint;
            StartWatch(p.n, hint, 0);
            m_watch.beforeN = beforeN;
        }
    }

    if (m_watch.active) {
        m_watch.minResidual = std::min(m_watch.minResidual, static_cast<double>(p.c) - Line(p.n));
        ++m_watch.points;
        if (arrival.readNs != m_watch.lastReadNs) {
            m_watch.lastReadNs = arrival.readNs;
            ++m_watch.reads;
        }
        // Bytes dropped without a whole packet's worth: whole packets that several reads already
        // show missing are taken at once. (A damaged packet's count is known from its bytes.)
        // The end of the watch settles the number.
        const auto more = static_cast<int64_t>(std::floor(m_watch.minResidual / m_interval + 0.25));
        if (m_watch.reported == 0 && m_watch.reads >= kWatchReads && more >= 1) {
            Renumber(m_watch.fromN, more);
            p.n += more;
            m_watch.provisional += static_cast<uint32_t>(more);
            m_watch.minResidual -= static_cast<double>(more) * m_interval;
        }
    } else {
        m_lineY = std::min(m_lineY, Y(p));
    }

    // While the first line's interval is not known, a glove that plainly sends slower than the
    // line carries is stamped when its packets came: its line would run ahead of it.
    const bool paced = m_acquiring && PacedSlower();
    int64_t t = paced ? p.c : std::min(static_cast<int64_t>(std::floor(Line(p.n))), p.c);
    if (m_stamped && t < m_lastStamp + kStepNs)
        t = m_lastStamp + kStepNs;
    if (out.lost > 0)
        out.lostFromNs =
            std::clamp(out.lostFromNs, m_stamped ? m_lastStamp + 1 : out.lostFromNs, t - 1);
    m_lastStamp = t;
    m_stamped = true;
    m_n = p.n;
    out.timeNs = t;

    if (m_blockCount == 0 || Y(p) < Y(m_block))
        m_block = p;
    if (++m_blockCount == kBlockPackets) {
        m_blocks.push_back(m_block);
        if (m_blocks.size() > kMaxBlocks)
            m_blocks.pop_front();
        m_blockCount = 0;
        if (!m_watch.active) {
            Refit();
            if (RecentlyRaised()) {
                const double newestN = static_cast<double>(m_blocks.back().n);
                while (static_cast<double>(m_blocks.front().n) < newestN - kRecentNs / m_interval)
                    m_blocks.pop_front();
                std::deque<Point> recent;
                recent.swap(m_blocks);
                StartLine(recent.front());
                m_blocks.swap(recent);
                m_lineY = Y(m_blocks.front());
                for (const Point& b : m_blocks)
                    m_lineY = std::min(m_lineY, Y(b));
            }
        }
    }
    if (m_acquiring && m_first.size() >= kAcquirePackets &&
        m_first.back().c - m_first.front().c >= kAcquireNs)
        EndAcquiring();
    if (m_watch.active && static_cast<double>(m_n - m_watch.fromN) * m_interval >= kWatchNs) {
        const uint32_t found = EndWatch();
        report(found, std::llround(Line(m_watch.beforeN + 1 + m_watch.reported)));
        if (out.lost > 0)
            out.lostFromNs = std::min(out.lostFromNs, t - 1);
    }
    return out;
}

bool LineModel::PacedSlower() const {
    // The median spacing of the newest packets against the line's interval.
    const std::size_t n = std::min<std::size_t>(m_first.size(), 32);
    if (n < 3)
        return false;
    std::vector<double> steps;
    for (std::size_t i = m_first.size() - n + 1; i < m_first.size(); ++i)
        steps.push_back(static_cast<double>(m_first[i].c - m_first[i - 1].c) /
                        static_cast<double>(m_first[i].n - m_first[i - 1].n));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return steps[steps.size() / 2] > kSlowerPacing * m_nominal;
}

void LineModel::EndAcquiring() {
    m_acquiring = false;
    m_acquired = true;
    // The slope of the highest line under the first packets, at their mean.
    std::vector<XY> hull;
    double sumX = 0;
    for (const Point& p : m_first) {
        const XY q{static_cast<double>(p.n - m_refN), Y(p)};
        sumX += q.x;
        while (hull.size() >= 2 && Cross(hull[hull.size() - 2], hull.back(), q) <= 0)
            hull.pop_back();
        hull.push_back(q);
    }
    if (hull.size() >= 2) {
        const double meanX = sumX / static_cast<double>(m_first.size());
        std::size_t i = 0;
        while (i + 2 < hull.size() && hull[i + 1].x < meanX)
            ++i;
        const double interval =
            m_interval + (hull[i + 1].y - hull[i].y) / (hull[i + 1].x - hull[i].x);
        // Near the line's interval it is the line's (the fit refines it); far from it the
        // glove paces itself, and its own interval is what the slope stays near.
        if (std::fabs(interval / m_nominal - 1) > kSlopeBound && interval > 0) {
            m_nominal = interval;
            m_interval = interval;
        }
    }
    m_lineY = Y(m_first.front());
    for (const Point& p : m_first)
        m_lineY = std::min(m_lineY, Y(p));
    m_first.clear();
}

void LineModel::StartLine(const Point& p) {
    m_have = true;
    m_refN = p.n;
    m_refC = p.c;
    m_lineY = 0;
    m_blocks.clear();
    m_blockCount = 0;
    m_watch.active = false;
}

void LineModel::StartWatch(int64_t fromN, uint32_t reported, uint32_t provisional) {
    m_watch = Watch();
    m_watch.active = true;
    m_watch.fromN = fromN;
    m_watch.reported = reported;
    m_watch.provisional = provisional;
    m_watch.minResidual = 1e300;
}

uint32_t LineModel::EndWatch() {
    m_watch.active = false;
    int64_t found = m_watch.provisional;
    if (m_watch.points >= kWatchMinPoints) {
        // The lowest point since the drop shows how far the line really moved: whole packets.
        const int64_t fix = std::llround(m_watch.minResidual / m_interval);
        found = std::max<int64_t>(0, found + fix);
        if (found != m_watch.provisional)
            Renumber(m_watch.fromN, found - m_watch.provisional);
    }
    m_lostTotal += static_cast<uint64_t>(found);
    Refit();
    return static_cast<uint32_t>(found);
}

void LineModel::Renumber(int64_t fromN, int64_t by) {
    for (Point& b : m_blocks)
        if (b.n >= fromN)
            b.n += by;
    if (m_blockCount > 0 && m_block.n >= fromN)
        m_block.n += by;
    if (m_refN >= fromN)
        m_refN += by;
    if (m_n >= fromN)
        m_n += by;
    Refit();
}

void LineModel::Refit() {
    if (m_blocks.size() >= 2 &&
        static_cast<double>(m_blocks.back().n - m_blocks.front().n) * m_interval >= kFitSpanNs)
        FitSlope();
    // The offset: the highest line of that slope under the newest points.
    const double oldestN = static_cast<double>(m_blocks.empty() ? m_block.n : m_blocks.back().n) -
                           kOffsetNs / m_interval;
    bool any = false;
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
        if (static_cast<double>(it->n) < oldestN)
            break;
        m_lineY = any ? std::min(m_lineY, Y(*it)) : Y(*it);
        any = true;
    }
    if (m_blockCount > 0)
        m_lineY = any ? std::min(m_lineY, Y(m_block)) : Y(m_block);
}

void LineModel::FitSlope() {
    // The slope of the highest line under every point at the points' mean: the edge of their
    // lower hull above that mean.
    std::vector<XY> hull;
    hull.reserve(m_blocks.size() + 1);
    double sumX = 0;
    std::size_t count = 0;
    auto add = [&](const Point& p) {
        const XY q{static_cast<double>(p.n - m_refN), Y(p)};
        sumX += q.x;
        ++count;
        while (hull.size() >= 2 && Cross(hull[hull.size() - 2], hull.back(), q) <= 0)
            hull.pop_back();
        hull.push_back(q);
    };
    for (const Point& b : m_blocks)
        add(b);
    if (m_blockCount > 0 && m_block.n > m_blocks.back().n)
        add(m_block);
    if (hull.size() < 2)
        return;
    const double meanX = sumX / static_cast<double>(count);
    std::size_t i = 0;
    while (i + 2 < hull.size() && hull[i + 1].x < meanX)
        ++i;
    const double s = (hull[i + 1].y - hull[i].y) / (hull[i + 1].x - hull[i].x);
    // A change of slope is taken only when it is larger than the fit can tell apart from the
    // points' noise: the typical block above the hull, shrunk by the number of blocks (the hull
    // rests on the lowest of them), over half the span.
    const double spanX = hull.back().x - hull.front().x;
    std::vector<double> above;
    above.reserve(m_blocks.size());
    for (const Point& b : m_blocks) {
        const double x = static_cast<double>(b.n - m_refN);
        above.push_back(Y(b) - (hull[i].y + s * (x - hull[i].x)));
    }
    std::nth_element(above.begin(), above.begin() + above.size() / 2, above.end());
    const double noise = above[above.size() / 2] / std::sqrt(static_cast<double>(above.size()));
    if (spanX * m_interval < kSlopeTrustNs &&
        std::fabs(s) * spanX < std::max(kSlopeEvidenceNs, kSlopeSignificance * 2 * noise))
        return;
    const double lo = m_nominal * (1 - kSlopeBound), hi = m_nominal * (1 + kSlopeBound);
    m_interval = std::clamp(m_interval + s, lo, hi);
}

bool LineModel::RecentlyRaised() const {
    if (m_blocks.empty())
        return false;
    const double newestN = static_cast<double>(m_blocks.back().n);
    const double recentN = kRecentNs / m_interval;
    if (static_cast<double>(m_blocks.front().n) > newestN - 2 * recentN)
        return false;
    double lowest = 1e300;
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
        if (static_cast<double>(it->n) < newestN - recentN)
            break;
        lowest = std::min(lowest, Y(*it) - m_lineY);
    }
    return lowest > kRaisedPackets * m_interval;
}
