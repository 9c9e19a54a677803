/*
 * Turns one glove's row times, sequence numbers and notes into the figures and verdict of its
 * report. AnalyseTrack totals the notes, takes the packet interval from PeriodUs and then walks
 * the rows, moving an EventCursor along so that the notes between two rows decide a gap's cause.
 * The same walk numbers the packets and cuts the rows into stretches, which FitTiming needs for
 * its line. Start and end are settled before the shares and the rate strip, which divide by the
 * duration. Rows must come in time order and events in row order.
 */
#include "GloveTrack.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace report {

const char* VerdictName(Verdict v) {
    switch (v) {
    case Verdict::Complete:
        return "complete";
    case Verdict::Gaps:
        return "gaps";
    case Verdict::Losses:
        return "losses";
    }
    return "losses";
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a stretch without rows is blamed on, from the glove's state changes within it; a later
// entry outranks an earlier one.
enum class Cause { None, Pause, Silent, Stop, Unplug };

// The match ignores case. A word not listed here gives None and blames nothing, yet AnalyseTrack
// still starts a new stretch at it, since a state note of whatever wording counts there.
Cause CauseOf(const std::string& state) {
    std::string s;
    for (char c : state)
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "gone" || s == "cannot open")
        return Cause::Unplug;
    if (s == "stopped" || s == "stopping" || s == "not sampling")
        return Cause::Stop;
    if (s == "silent" || s == "opening")
        return Cause::Silent;
    return Cause::None;
}

const char* CauseName(Cause c, Cause fallback) {
    switch (c == Cause::None ? fallback : c) {
    case Cause::Unplug:
        return "unplug";
    case Cause::Stop:
        return "stop";
    case Cause::Silent:
        return "silent";
    default:
        return "pause";
    }
}

// The smallest of 1, 2 and 5 times a power of ten that is at least `raw` (> 0).
double NiceStep(double raw) {
    // For 0.3 the power is 0.1 and the answer 0.5; for 700 it is 100 and the factor 10 is needed.
    // The tolerance keeps a value that rounding left a hair above a step from jumping to the next.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw * (1 - 1e-12))
            return m * p;
    return 10 * p;
}

// Walks a track's events in step with its rows.
class EventCursor {
public:
    explicit EventCursor(const std::vector<Event>& events) : m_events(events) {}
    // Calls `f` for each event before row `row` not yet seen; rows must come in order.
    template <typename F> void Before(std::size_t row, F f) {
        // Each event is handed out once, so events of a row number the caller skipped turn up in
        // its next call. Passing the largest size_t drains the rest, including notes after the
        // last row.
        while (m_next < m_events.size() && m_events[m_next].beforeRow <= row)
            f(m_events[m_next++]);
    }

private:
    const std::vector<Event>& m_events;
    std::size_t m_next = 0;
};

// The glove's packet interval as its rows show it: the median step between neighbours with
// nothing noted between them. Receive times bunch and spread, the median does not follow.
double PeriodUs(const Track& t) {
    const std::size_t n = t.timeUs.size();
    // Limits how many steps are stored: a million rows give a stride of 5. The cursor still moves
    // on every row, or the events of skipped rows would disqualify the next sampled step.
    const std::size_t stride = std::max<std::size_t>(1, n / 200000);
    std::vector<int64_t> steps;
    EventCursor events(t.events);
    for (std::size_t i = 1; i < n; ++i) {
        bool quiet = true;
        events.Before(i, [&](const Event&) { quiet = false; });
        const int64_t dt = t.timeUs[i] - t.timeUs[i - 1];
        if (quiet && i % stride == 0 && dt > 0 && t.seq[i] == t.seq[i - 1] + 1)
            steps.push_back(dt);
    }
    // With no usable step, as for a single row, the nominal interval of about 1736 µs serves.
    if (steps.empty())
        return 1e6 / kNominalRateHz;
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    return static_cast<double>(steps[steps.size() / 2]);
}

struct Segment {
    std::size_t first, end; // rows [first, end)
};

// Distances of the rows from one straight line per glove: a common slope (the glove's clock)
// and an offset per stretch of continuous packets.
void FitTiming(const Track& t, const std::vector<double>& x, const std::vector<Segment>& segs,
               GloveReport* g) {
    // Least squares with each stretch centred on its own means, so the offsets drop out and one
    // slope is pooled from the stretches. A stretch of one row is left out throughout: its
    // distance would be 0 and flatter the result.
    long double sxx = 0, sxy = 0;
    std::vector<std::pair<long double, long double>> means(segs.size());
    for (std::size_t s = 0; s < segs.size(); ++s) {
        const Segment& seg = segs[s];
        const std::size_t len = seg.end - seg.first;
        if (len < 2)
            continue;
        long double mx = 0, mt = 0;
        for (std::size_t i = seg.first; i < seg.end; ++i) {
            mx += x[i];
            mt += t.timeUs[i];
        }
        mx /= len;
        mt /= len;
        means[s] = {mx, mt};
        for (std::size_t i = seg.first; i < seg.end; ++i) {
            sxx += (x[i] - mx) * (x[i] - mx);
            sxy += (x[i] - mx) * (t.timeUs[i] - mt);
        }
    }
    g->timingRmsMs = g->timingMaxMs = g->lineRateHz = kNaN;
    // Without a positive slope the figures stay NaN and the histogram empty. Past this point some
    // stretch has two rows, so `fitted` cannot be 0.
    if (!(sxx > 0) || !(sxy > 0))
        return;
    const long double b = sxy / sxx; // µs per packet
    g->lineRateHz = static_cast<double>(1e6L / b);
    // Positive when a row came later than the line says. With b = 1736, a row 3 packets and 5308
    // µs past the means is 5308 - 5208 = 100 µs late, or 0.1 ms.
    const auto residualMs = [&](std::size_t s, std::size_t i) {
        return static_cast<double>(((t.timeUs[i] - means[s].second) - b * (x[i] - means[s].first)) /
                                   1000.0L);
    };
    long double sum2 = 0;
    double worst = 0;
    std::size_t fitted = 0;
    for (std::size_t s = 0; s < segs.size(); ++s)
        if (segs[s].end - segs[s].first >= 2)
            for (std::size_t i = segs[s].first; i < segs[s].end; ++i) {
                const double r = residualMs(s, i);
                sum2 += static_cast<long double>(r) * r;
                worst = std::max(worst, std::fabs(r));
                ++fitted;
            }
    g->timingRmsMs = static_cast<double>(std::sqrt(sum2 / fitted));
    g->timingMaxMs = worst;

    Histogram& h = g->timing;
    // Bin edges fall on multiples of the width, with zero in the middle: a worst distance of 2.9
    // ms gives 2.9 / 20 = 0.145, a width of 0.2, half = 15 and 30 bins from -3 ms on. If every
    // distance is 0, one bin centred on zero takes them.
    h.widthMs = worst > 0 ? std::max(0.001, NiceStep(worst / 20)) : 0.01;
    const std::size_t half = worst > 0 ? static_cast<std::size_t>(std::ceil(worst / h.widthMs)) : 1;
    h.fromMs = worst > 0 ? -static_cast<double>(half) * h.widthMs : -h.widthMs / 2;
    h.counts.assign(worst > 0 ? 2 * half : 1, 0);
    for (std::size_t s = 0; s < segs.size(); ++s)
        if (segs[s].end - segs[s].first >= 2)
            for (std::size_t i = segs[s].first; i < segs[s].end; ++i) {
                const double at = (residualMs(s, i) - h.fromMs) / h.widthMs;
                const std::size_t bin = at <= 0 ? 0 : static_cast<std::size_t>(at);
                ++h.counts[std::min(bin, h.counts.size() - 1)];
            }
}

void FillRate(const Track& t, GloveReport* g) {
    RateStrip& r = g->rate;
    r.fromS = g->startS;
    const double span = g->endS - g->startS;
    if (t.timeUs.empty() || !(span > 0))
        return;
    // A span of 70.4 s gives 70.4 / 120 = 0.59 and so bins of 1 s: 70 of them, the last 1.4 s wide
    // and divided by that width below.
    r.binS = NiceStep(span / 120);
    // Whole bins; the last one also takes the part of a bin left at the end.
    const std::size_t bins = std::max<std::size_t>(1, static_cast<std::size_t>(span / r.binS));
    std::vector<uint64_t> counts(bins, 0);
    for (int64_t us : t.timeUs) {
        const double at = (us * 1e-6 - r.fromS) / r.binS;
        const std::size_t bin = at <= 0 ? 0 : static_cast<std::size_t>(at);
        ++counts[std::min(bin, bins - 1)];
    }
    for (std::size_t b = 0; b < bins; ++b) {
        const double width = b + 1 < bins ? r.binS : span - b * r.binS;
        r.rateHz.push_back(width > 0 ? counts[b] / width : 0);
    }
}

} // namespace

GloveReport AnalyseTrack(const Track& t, int64_t endUs, const Options& o) {
    GloveReport g;
    g.id = t.id;
    g.label = t.label;
    g.hand = t.hand;
    g.comport = t.comport;
    g.device = t.device;
    g.profile = t.profile;
    g.discardedBytes = t.discardedBytes;
    g.rows = t.timeUs.size();
    for (int j = 0; j < 5; ++j) {
        // Without rows the track still holds its start values, a minimum of 1023 above a maximum
        // of 0.
        g.rawMin[j] = g.rows ? t.rawMin[j] : 0;
        g.rawMax[j] = g.rows ? t.rawMax[j] : 0;
    }
    g.markers = t.rowMarkers;
    RangesAt first = t.ranges;
    first.timeS = t.startUs * 1e-6;
    g.calibration.push_back(first);
    for (const Event& e : t.events) {
        if (e.kind == Event::Lost) {
            g.lost += e.count;
            g.losses.push_back({e.timeUs * 1e-6, e.count});
        } else if (e.kind == Event::NotRecorded) {
            g.notRecorded += e.count;
        } else if (e.kind == Event::Marker) {
            g.markers.push_back({e.timeUs * 1e-6, e.text});
        } else if (e.kind == Event::Calibration) {
            g.calibration.push_back(e.ranges);
            g.calibration.back().timeS = e.timeUs * 1e-6;
        }
    }
    for (const Event& e : t.events)
        if (e.kind == Event::Pose) {
            // A pose line has no time of its own: it applies from the row after it on.
            const int64_t at = e.beforeRow < t.timeUs.size() ? t.timeUs[e.beforeRow]
                               : t.timeUs.empty()            ? t.startUs
                                                             : t.timeUs.back();
            g.poses.push_back({(e.beforeRow == 0 ? t.startUs : at) * 1e-6, e.pose});
        }
    // Row markers went in first, so at equal times the stable sort keeps them ahead of marker
    // notes.
    std::stable_sort(
        g.markers.begin(), g.markers.end(),
        [](const report::Marker& a, const report::Marker& b) { return a.timeS < b.timeS; });

    const std::size_t n = t.timeUs.size();
    const double period = PeriodUs(t);
    const double minGapUs = (o.minGapS < 0 ? 0.1 : o.minGapS) * 1e6;
    EventCursor events(t.events);
    Cause cause = Cause::None;
    bool stateSeen = false;
    const auto take = [&](const Event& e) {
        if (e.kind == Event::State) {
            stateSeen = true;
            // The strongest cause stays: "silent", "gone", "opening" between two rows ends as
            // Unplug.
            cause = std::max(cause, CauseOf(e.text));
        }
    };
    // Packets lost on the line belong before the glove's first row at or after the time the
    // first of them was due: a loss found only later is noted further down the file.
    std::vector<std::pair<std::size_t, uint64_t>> lostBefore;
    // With rows at 0, 10 and 20 ms, a loss due at 12 ms gets index 2 and helps explain the step
    // from row 1 to row 2. One due after the last row gets index n, which no step reaches.
    for (const Event& e : t.events)
        if (e.kind == Event::Lost)
            lostBefore.emplace_back(std::lower_bound(t.timeUs.begin(), t.timeUs.end(), e.timeUs) -
                                        t.timeUs.begin(),
                                    e.count);
    std::stable_sort(lostBefore.begin(), lostBefore.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t nextLost = 0;
    const auto addGap = [&](double fromUs, double toUs, Cause fallback) {
        g.gaps.push_back({fromUs * 1e-6, (toUs - fromUs) * 1e-6, CauseName(cause, fallback)});
        g.gapS += (toUs - fromUs) * 1e-6;
    };

    events.Before(0, take);
    if (n == 0) {
        events.Before(std::numeric_limits<std::size_t>::max(), take);
        g.startS = t.startUs * 1e-6;
        g.endS = std::max(g.startS, endUs * 1e-6);
        if (endUs > t.startUs)
            addGap(static_cast<double>(t.startUs), static_cast<double>(endUs), Cause::Silent);
    } else {
        g.startS = t.timeUs[0] * 1e-6;
        // A late first row is a gap only beyond the allowance, 1 s by default; otherwise the
        // glove's time begins at that row and the wait costs it nothing.
        const double lead = static_cast<double>(t.timeUs[0] - t.startUs);
        if (lead > std::max(minGapUs, o.startAllowanceS * 1e6)) {
            addGap(static_cast<double>(t.startUs), static_cast<double>(t.timeUs[0]), Cause::Silent);
            g.startS = t.startUs * 1e-6;
        }
        std::vector<double> x(n, 0);
        std::vector<Segment> segs{{0, n}};
        for (std::size_t i = 1; i < n; ++i) {
            cause = Cause::None;
            stateSeen = false;
            uint64_t lostBetween = 0;
            // Losses placed before row 0 are passed over without counting, as no step leads up to
            // them; `g.lost` still holds them.
            for (; nextLost < lostBefore.size() && lostBefore[nextLost].first <= i; ++nextLost)
                lostBetween += lostBefore[nextLost].first == i ? lostBefore[nextLost].second : 0;
            events.Before(i, take);
            const uint64_t seqStep = t.seq[i] > t.seq[i - 1] ? t.seq[i] - t.seq[i - 1] : 0;
            // How many packet intervals this step stands for. With a period of 1736 µs, a sequence
            // step of 1 and 9 packets lost, 17360 µs are expected; rows 20000 µs apart leave 2640
            // µs, below a limit of 10 ms, so there is no gap. A repeated or falling sequence
            // number counts as one packet.
            const double step = static_cast<double>(std::max<uint64_t>(1, seqStep) + lostBetween);
            const double dt = static_cast<double>(t.timeUs[i] - t.timeUs[i - 1]);
            const bool gap = dt - step * period > minGapUs;
            if (gap)
                addGap(t.timeUs[i - 1] + period, static_cast<double>(t.timeUs[i]), Cause::Pause);
            if (cause == Cause::Unplug)
                ++g.reconnects; // the glove came back after its device went away
            x[i] = x[i - 1] + step;
            // At these points the packet count across the step cannot be relied on, so the line
            // gets a new offset from this row on.
            if (gap || stateSeen || seqStep == 0) {
                segs.back().end = i;
                segs.push_back({i, n});
            }
        }
        FitTiming(t, x, segs, &g);
        cause = Cause::None;
        events.Before(std::numeric_limits<std::size_t>::max(), take);
        // The last row stands for a full period: rows at 0, 1000 and 2000 µs end at 3000, giving 3
        // / 0.003 = 1000 Hz instead of 1500.
        const double lastEnd = t.timeUs[n - 1] + period;
        g.endS = lastEnd * 1e-6;
        if (endUs - lastEnd > minGapUs) {
            addGap(lastEnd, static_cast<double>(endUs), Cause::Pause);
            g.endS = endUs * 1e-6;
        }
    }
    // Without rows FitTiming has not run, and the default 0 would read as perfect timing.
    if (n < 2)
        g.timingRmsMs = g.timingMaxMs = g.lineRateHz = kNaN;
    g.durationS = g.endS - g.startS;
    g.rateHz = g.durationS > 0 ? g.rows / g.durationS : kNaN;
    g.ratePct = g.rateHz / kNominalRateHz * 100;
    const uint64_t missing = g.lost + g.notRecorded;
    g.lossPct = missing ? 100.0 * missing / (g.rows + missing) : 0;
    g.gapPct = g.durationS > 0 ? 100.0 * g.gapS / g.durationS : 0;
    FillRate(t, &g);

    // One packet lost beside 999 rows is 0.1 %, which does not exceed the default limit, so the
    // verdict is Gaps. The gap share is held against the same limit separately; the two are not
    // added.
    if (n == 0 || g.lossPct > o.maxLossPct || g.gapPct > o.maxLossPct)
        g.verdict = Verdict::Losses;
    else if (missing || !g.gaps.empty())
        g.verdict = Verdict::Gaps;
    return g;
}

} // namespace report
