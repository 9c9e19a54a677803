/*
 * Turns one glove's rows into what its EDF+ file needs. PlaceSamples comes first: it counts each
 * row onto a 576 Hz line and records where samples are missing. The Placement it fills then feeds
 * Signals, which picks each channel's bounds from the rows' values, and Annotations, which moves
 * notes from recording time to file time. DigitalValue scales one row's value with a Signal from
 * that list. StartRanges, Signals and Annotations read the first placed row, so they need a
 * Placement with at least one row. Nothing is kept between calls.
 */
#include "EdfPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace edfx {

namespace {

// About 1736.11 µs, not a whole number. Times are therefore computed from the sample count and
// rounded once, because adding up rounded steps would drift.
constexpr double kUsPerSample = 1e6 / kSampleRate;

// Notes of one glove in time order.
std::vector<const rec::TimedNote*> NotesOf(const std::vector<rec::TimedNote>& notes, int gloveId) {
    std::vector<const rec::TimedNote*> out;
    for (const rec::TimedNote& n : notes)
        if (n.gloveId == gloveId)
            out.push_back(&n);
    // The cursors in PlaceSamples walk these lists forward once, so they must be in time order.
    // The stable sort keeps notes with equal times in file order.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto* a, const auto* b) { return a->timeUs < b->timeUs; });
    return out;
}

// Returns false so that a caller can fail with "return TooLong(...)". With the present limit the
// message says 24 hours.
bool TooLong(int gloveId, std::string* error) {
    *error = "glove " + std::to_string(gloveId) + ": its rows span more than " +
             std::to_string(kMaxSamples / kSampleRate / 3600) + " hours";
    return false;
}

} // namespace

// Walks the glove's rows once, adding 1 plus the missing samples at each step. `out` is reset
// first, and on failure it may hold part of a placement, so use it only when this returns true.
bool PlaceSamples(const rec::Recording& r, int gloveId, Placement* out, std::string* error) {
    *out = Placement();
    out->gloveId = gloveId;
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        if (r.rows[i].gloveId == gloveId)
            out->rows.push_back(i);
    if (out->rows.empty()) {
        *error = "glove " + std::to_string(gloveId) + " has no rows";
        return false;
    }
    const bool trusted = !r.origin.empty();
    const auto lost = NotesOf(r.lost, gloveId);
    const auto states = NotesOf(r.states, gloveId);
    std::size_t nextLost = 0, nextState = 0;
    // A note belongs to the step that ends at the first row at or after its time.
    auto takeLost = [&](int64_t untilUs) {
        // Each count is capped at kMaxSamples before the cast, so a huge count in the file cannot
        // turn negative or overflow the sum. A capped count still trips the length check.
        int64_t n = 0;
        for (; nextLost < lost.size() && lost[nextLost]->timeUs <= untilUs; ++nextLost)
            n += static_cast<int64_t>(std::min<uint64_t>(lost[nextLost]->count, kMaxSamples));
        return n;
    };
    // Uses up all state notes up to the given time, not just the first, so that none of them is
    // left to count as a change in a later step.
    auto takeStates = [&](int64_t untilUs) {
        bool any = false;
        for (; nextState < states.size() && states[nextState]->timeUs <= untilUs; ++nextState)
            any = true;
        return any;
    };

    const rec::RecordedRow& first = r.rows[out->rows[0]];
    // Packets lost before the first row still take up the line: sample 0 is the first lost one and
    // the first row lands at sample `lead`. With 576 lost, startUs is one second before the first
    // row's time.
    const int64_t lead = takeLost(first.timeUs);
    // The result is dropped on purpose: states up to the first row must not make the step to the
    // second row look like a state change.
    takeStates(first.timeUs);
    if (lead > 0)
        out->gaps.push_back({0, lead, 0, 0});
    if (lead >= kMaxSamples)
        return TooLong(gloveId, error);
    int64_t sample = lead;
    out->samples.push_back(sample);
    out->startUs = first.timeUs - std::llround(double(lead) * kUsPerSample);
    for (std::size_t k = 1; k < out->rows.size(); ++k) {
        const rec::RecordedRow& prev = r.rows[out->rows[k - 1]];
        const rec::RecordedRow& cur = r.rows[out->rows[k]];
        const int64_t lostOnLine = takeLost(cur.timeUs);
        const bool stateChanged = takeStates(cur.timeUs);
        // A seq that repeats or falls means the stream restarted. The difference then says nothing
        // about skipped samples, and the unsigned subtraction below would wrap around.
        const bool sameStream = cur.seq > prev.seq;
        const int64_t notRecorded =
            sameStream
                ? static_cast<int64_t>(std::min<uint64_t>(cur.seq - prev.seq - 1, kMaxSamples))
                : 0;
        const int64_t stated = lostOnLine + notRecorded;
        int64_t byTime = 0;
        if (trusted || stateChanged || !sameStream) {
            // Two rows 100 ms apart are 57.6 steps, rounded to 58, so 57 samples lie between them.
            // Times that run backward give a negative number, which the pause test below sets to
            // 0.
            const double steps = double(cur.timeUs - prev.timeUs) / kUsPerSample;
            // Checked before rounding, so that a wild time stamp cannot give a number too large
            // for llround.
            if (steps > double(kMaxSamples))
                return TooLong(gloveId, error);
            byTime = std::llround(steps) - 1;
        }
        // A stamp a little off its line is no pause.
        if (double(byTime - stated) * kUsPerSample < double(kMinPauseUs))
            byTime = 0;
        // Stated losses and elapsed time describe the same stretch, so the larger counts, not the
        // sum. With 5 stated and 57 by time, 57 are missing and 52 of them go to noPackets. The
        // pause test lets up to 5 extra samples (8681 µs) pass as jitter; 6 (10417 µs) make a
        // pause.
        const int64_t missing = std::max(stated, byTime);
        if (missing > 0)
            out->gaps.push_back({sample + 1, lostOnLine, notRecorded, missing - stated});
        // With the previous row at sample 100 and 5 missing, the gap starts at 101 and this row is
        // sample 106.
        sample += 1 + missing;
        if (sample >= kMaxSamples)
            return TooLong(gloveId, error);
        out->samples.push_back(sample);
    }
    out->total = sample + 1;
    return true;
}

// The columns run in opposite order on the two hands, so column 0 is the thumb on the right and
// the little finger on the left. `finger` must be 0 to 4; it is not checked.
const char* FingerName(int hand, int finger) {
    static const char* const kRight[5] = {"thumb", "index", "middle", "ring", "little"};
    static const char* const kLeft[5] = {"little", "ring", "middle", "index", "thumb"};
    return (hand == 1 ? kLeft : kRight)[finger];
}

rec::GloveInfo StartRanges(const rec::Recording& r, const Placement& p) {
    rec::GloveInfo g;
    g.id = p.gloveId;
    for (const rec::GloveInfo& known : r.gloves)
        if (known.id == p.gloveId)
            g = known;
    // Later changes overwrite earlier ones, so the last one before the first row wins. Only the
    // finger ranges are copied; hand, profile and pose stay those of the glove line.
    for (const rec::CalibrationChange& c : r.calibrations)
        if (c.ranges.id == p.gloveId && c.beforeRow <= p.rows.front()) {
            std::copy(c.ranges.fmin, c.ranges.fmin + 5, g.fmin);
            std::copy(c.ranges.fmax, c.ranges.fmax + 5, g.fmax);
        }
    return g;
}

namespace {

double ValueOf(SignalKind kind, int index, const rec::RecordedRow& row) {
    switch (kind) {
    case SignalKind::FingerRaw:
        return row.fingerRaw[index];
    case SignalKind::AccRaw:
        return row.accRaw[index];
    case SignalKind::Percent:
        return row.percent[index];
    case SignalKind::Roll:
        return row.roll;
    case SignalKind::Pitch:
        return row.pitch;
    case SignalKind::DynamicAcc:
        return row.acc[index];
    case SignalKind::Degrees:
        return row.degrees[index];
    }
    // Reached only for a kind outside the enum; NaN then reads as "no value".
    return std::nan("");
}

std::string Range(int lo, int hi) {
    return std::to_string(lo) + ":" + std::to_string(hi);
}

// Up to 7 significant digits, no trailing zeros.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", v);
    return text;
}

std::string Resolution(const Signal& s) {
    char text[48];
    std::snprintf(text, sizeof text, "res %.7g %s", s.Resolution(), s.unit.c_str());
    return text;
}

// An averaged signal: whole-number bounds around its values and its usual span, one step of
// margin, so that every value lies above the lowest digital value kept for "no value".
Signal Averaged(SignalKind kind, int index, std::string label, std::string unit, double usualLo,
                double usualHi, const rec::Recording& r, const Placement& p) {
    // Starting from the usual span keeps the scale the same between files unless a value goes
    // beyond it. Percentages within 0 to 100 give bounds -1 and 101, a step of 102 / 65535, about
    // 0.00156.
    double lo = usualLo, hi = usualHi;
    for (std::size_t i : p.rows) {
        const double v = ValueOf(kind, index, r.rows[i]);
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    constexpr double kWidest = 9999999; // eight characters
    Signal s{kind, index, std::move(label), std::move(unit)};
    s.digitalMin = -32768;
    s.digitalMax = 32767;
    s.physicalMin = static_cast<int>(std::max(-kWidest, std::floor(lo) - 1));
    s.physicalMax = static_cast<int>(std::min(kWidest, std::ceil(hi) + 1));
    return s;
}

} // namespace

// Gives 18 signals, or 23 with the angles. Each prefilter text quotes the resolution, so it is set
// after Averaged has fixed the bounds.
std::vector<Signal> Signals(const rec::Recording& r, const Placement& p) {
    const rec::GloveInfo g = StartRanges(r, p);
    const std::string hand = g.hand == 1 ? "L " : "R ";
    const char* const axes[3] = {"X", "Y", "Z"};
    std::vector<Signal> out;
    for (int j = 0; j < 5; ++j) {
        Signal s{SignalKind::FingerRaw, j, hand + FingerName(g.hand, j) + " raw", ""};
        s.digitalMin = s.physicalMin = 0;
        s.digitalMax = s.physicalMax = 1023;
        s.transducer = "flex sensor count; calibrated " + Range(g.fmin[j], g.fmax[j]) + " at start";
        out.push_back(s);
    }
    for (int j = 0; j < 3; ++j) {
        Signal s{SignalKind::AccRaw, j, hand + "acc " + axes[j] + " raw", ""};
        s.digitalMin = s.physicalMin = -32767;
        s.digitalMax = s.physicalMax = 32767;
        s.transducer = "accelerometer count";
        out.push_back(s);
    }
    const std::string noValue = "; -32768: no value";
    for (int j = 0; j < 5; ++j) {
        Signal s = Averaged(SignalKind::Percent, j, hand + FingerName(g.hand, j) + " %", "%", 0,
                            100, r, p);
        s.prefilter = "mean of the last 10 samples; " + Resolution(s);
        s.transducer = "of calibrated " + Range(g.fmin[j], g.fmax[j]) + " at start" + noValue;
        out.push_back(s);
    }
    for (int j = 0; j < 2; ++j) {
        // Index 0 is a filler: ValueOf ignores the index for roll and pitch.
        Signal s = Averaged(j ? SignalKind::Pitch : SignalKind::Roll, 0,
                            hand + (j ? "pitch" : "roll"), "deg", -180, 180, r, p);
        s.prefilter = "mean of the last 10 samples; " + Resolution(s);
        s.transducer = std::string("accelerometer ") + axes[j] + ", 180 deg at 32767" + noValue;
        out.push_back(s);
    }
    for (int j = 0; j < 3; ++j) {
        Signal s =
            Averaged(SignalKind::DynamicAcc, j, hand + "dyn acc " + axes[j], "g", -4, 4, r, p);
        s.prefilter = "mean of the last 10 minus the newest; " + Resolution(s);
        s.transducer = std::string("accelerometer ") + axes[j] + ", 2 g at 32767" + noValue;
        out.push_back(s);
    }
    // One finite angle in any row and finger adds all five angle signals; a finger without values
    // then holds the "no value" code.
    bool degrees = false;
    for (std::size_t i = 0; r.hasDegrees && i < p.rows.size() && !degrees; ++i)
        for (int j = 0; j < 5; ++j)
            degrees = degrees || std::isfinite(r.rows[p.rows[i]].degrees[j]);
    for (int j = 0; degrees && j < 5; ++j) {
        Signal s = Averaged(SignalKind::Degrees, j, hand + FingerName(g.hand, j) + " deg", "deg", 0,
                            90, r, p);
        const PoseCalibration& pose = g.calibration.pose;
        s.prefilter = "from the pose calibration; " + Resolution(s);
        s.transducer = pose.HasAngle(j)
                           ? "0 deg at " + Number(pose.flat[j]) + ", " + Number(pose.flexedDeg[j]) +
                                 " deg at " + Number(pose.flexed[j]) + " at start" + noValue
                           : "no angle at start" + noValue;
        out.push_back(s);
    }
    return out;
}

int DigitalValue(const Signal& s, const rec::RecordedRow& row) {
    const double v = ValueOf(s.kind, s.index, row);
    if (!s.HasNoValueCode())
        return static_cast<int>(v);
    if (!std::isfinite(v))
        return s.digitalMin;
    // With bounds -1 to 101, 1 % is 1285 steps above the bottom, so digital -31483. The clamp
    // starts one above digitalMin because that code is kept for "no value", and on a very wide
    // range a real value could round down onto it.
    const double steps = std::round((v - s.physicalMin) / s.Resolution());
    const double d = std::clamp(s.digitalMin + steps, s.digitalMin + 1.0, double(s.digitalMax));
    return static_cast<int>(d);
}

std::string AnnotationText(const std::string& text) {
    if (text.size() <= kAnnotationBytes)
        return text;
    // Leaves room for the dots. If a two-byte character fills bytes 36 and 37, byte 37 is a
    // continuation byte, so n steps back to 36 and the whole character goes.
    std::size_t n = kAnnotationBytes - 3;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n; // not inside a character
    return text.substr(0, n) + "...";
}

namespace {

// The file's time (µs from sample 0) of a moment given as time_s: after the last row at or
// before it, by the time passed since that row.
int64_t OnsetOf(const rec::Recording& r, const Placement& p, int64_t timeUs) {
    // The binary search needs the glove's row times not to run backward.
    const auto after =
        std::upper_bound(p.rows.begin(), p.rows.end(), timeUs,
                         [&](int64_t t, std::size_t row) { return t < r.rows[row].timeUs; });
    int64_t onset;
    if (after == p.rows.begin()) {
        onset = timeUs - p.startUs;
    } else {
        const std::size_t k = static_cast<std::size_t>(after - p.rows.begin()) - 1;
        // Counted from the nearest earlier row rather than from startUs, because rows are placed
        // by count and their stamps may stray from the line. The note thus stays next to the row
        // it followed.
        onset =
            std::llround(double(p.samples[k]) * kUsPerSample) + (timeUs - r.rows[p.rows[k]].timeUs);
    }
    // Notes from before sample 0 or after the last sample are moved to the file's edge, not
    // dropped.
    const int64_t end = std::llround(double(p.total) * kUsPerSample);
    return std::clamp<int64_t>(onset, 0, end);
}

int64_t UsOfSample(int64_t sample) {
    return std::llround(double(sample) * kUsPerSample);
}

} // namespace

std::vector<Annotation> Annotations(const rec::Recording& r, const Placement& p) {
    std::vector<Annotation> out;
    for (const Gap& g : p.gaps) {
        int64_t at = g.firstSample;
        const std::pair<int64_t, const char*> parts[] = {
            {g.lostOnLine, "BAD_gap lost on the line"},
            {g.notRecorded, "BAD_gap not recorded"},
            {g.noPackets, "BAD_gap no packets"},
        };
        for (const auto& [n, text] : parts) {
            if (n <= 0)
                continue;
            // The duration is the difference of two rounded times, so neighbouring parts meet
            // exactly. Sample 4 lasts 8681 - 6944 = 1737 µs, where rounding its length alone would
            // give 1736 and leave a hole.
            out.push_back({UsOfSample(at), UsOfSample(at + n) - UsOfSample(at), text});
            at += n;
        }
    }
    for (std::size_t k = 0; k < p.rows.size(); ++k) {
        const rec::RecordedRow& row = r.rows[p.rows[k]];
        if (!row.marker.empty())
            out.push_back({UsOfSample(p.samples[k]), -1, AnnotationText(row.marker)});
    }
    for (const rec::TimedNote& m : r.markers)
        if (m.gloveId == p.gloveId)
            out.push_back({OnsetOf(r, p, m.timeUs), -1, AnnotationText(m.text)});
    for (const rec::TimedNote& s : r.states)
        if (s.gloveId == p.gloveId)
            out.push_back({OnsetOf(r, p, s.timeUs), -1, AnnotationText("state " + s.text)});
    // Holds the ranges in effect as the changes are walked. Changes up to the first row are
    // already in it and are skipped below, and a finger is annotated only when its own range
    // differs.
    rec::GloveInfo ranges = StartRanges(r, p);
    for (const rec::CalibrationChange& c : r.calibrations) {
        if (c.ranges.id != p.gloveId || c.beforeRow <= p.rows.front())
            continue;
        for (int j = 0; j < 5; ++j) {
            if (c.ranges.fmin[j] == ranges.fmin[j] && c.ranges.fmax[j] == ranges.fmax[j])
                continue;
            ranges.fmin[j] = c.ranges.fmin[j];
            ranges.fmax[j] = c.ranges.fmax[j];
            out.push_back({OnsetOf(r, p, c.timeUs), -1,
                           std::string("calibration ") + (ranges.hand == 1 ? "L " : "R ") +
                               FingerName(ranges.hand, j) + " " +
                               Range(ranges.fmin[j], ranges.fmax[j])});
        }
    }
    // Profile and pose lines say from which row on they apply; a glove that joins the file
    // again repeats them unchanged.
    const auto atRow = [&](std::size_t beforeRow) {
        // beforeRow indexes the rows of all gloves, so this finds the glove's first own row at or
        // after it. With own rows 0, 2, 4 and beforeRow 3 that is row 4. If none follows, the
        // change lands at the end of the file.
        const auto k = std::lower_bound(p.rows.begin(), p.rows.end(), beforeRow);
        return UsOfSample(k == p.rows.end() ? p.total : p.samples[k - p.rows.begin()]);
    };
    // An empty starting profile counts as "none", so a later line naming "none" adds no
    // annotation.
    std::string profile = ranges.calibration.profile.empty() ? "none" : ranges.calibration.profile;
    for (const rec::GloveProfile& pr : r.profiles)
        if (pr.gloveId == p.gloveId && pr.beforeRow > p.rows.front() && pr.name != profile) {
            profile = pr.name;
            out.push_back({atRow(pr.beforeRow), -1, AnnotationText("profile " + pr.name)});
        }
    PoseCalibration pose = ranges.calibration.pose;
    for (const rec::PoseChange& c : r.poses)
        if (c.gloveId == p.gloveId && c.beforeRow > p.rows.front() && c.pose != pose) {
            pose = c.pose;
            out.push_back({atRow(c.beforeRow), -1,
                           c.pose.valid ? "pose calibration changed" : "pose calibration none"});
        }
    // Entries with the same onset keep the order in which they were added above: gaps, markers,
    // states, then calibration, profile and pose changes.
    std::stable_sort(out.begin(), out.end(), [](const Annotation& a, const Annotation& b) {
        return a.onsetUs < b.onsetUs;
    });
    return out;
}

bool ParseIsoUtcUs(const std::string& text, int64_t* us) {
    int y, mo, d, h, mi, s, n = 0;
    // %n stores how many characters were read. Requiring 19 rejects shortened fields such as a
    // one-digit month, and guarantees that position 19 is within the string or at its end.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &n) != 6 ||
        n != 19)
        return false;
    std::size_t at = 19;
    int64_t fraction = 0, scale = 1000000;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t digits = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            if (scale > 1) {
                // ".123" adds 100000, 20000 and 3000 µs. After six digits scale is 1 and further
                // digits are skipped, not rounded.
                scale /= 10;
                fraction += (text[at] - '0') * scale;
            }
        if (at == digits)
            return false;
    }
    int64_t offsetS = 0;
    if (text.compare(at, std::string::npos, "Z") != 0) {
        int oh, om, m = 0;
        if (at >= text.size() || (text[at] != '+' && text[at] != '-') ||
            std::sscanf(text.c_str() + at + 1, "%2d:%2d%n", &oh, &om, &m) != 2 || m != 5 ||
            at + 6 != text.size() || oh > 23 || om > 59)
            return false;
        // The offset is local time minus UTC, so it is subtracted at the end: 01:20:03 at +01:00
        // becomes 00:20:03 UTC.
        offsetS = (text[at] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
    }
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC; mktime would shift the result by the machine's time zone.
    const std::time_t t = timegm(&tm);
    *us = (static_cast<int64_t>(t) - offsetS) * 1000000 + fraction;
    return true;
}

bool OriginUtcUs(const rec::Recording& r, int64_t* us) {
    // ParseIsoUtcUs writes `us` only on success, so an unreadable origin leaves nothing behind
    // before the start line is tried.
    return (!r.origin.empty() && ParseIsoUtcUs(r.origin, us)) ||
           (!r.started.empty() && ParseIsoUtcUs(r.started, us));
}

} // namespace edfx
