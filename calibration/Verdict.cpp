/*
 * Turns the recorded poses into a result per finger and writes the accepted ranges to the glove.
 * Judge picks a flat and a bent reading for each finger and hands them to JudgeFinger, which sets
 * the verdict and whether the range is to be replaced. Apply later copies just those ranges into
 * the glove under its lock, then passes the pose calibration to the link. The remaining functions
 * supply the operator's texts.
 */
#include "Verdict.h"

#include "DataGlove.h"
#include "GloveLink.h"

#include <algorithm>
#include <cmath>

namespace calib {

const char* PoseInstruction(Pose pose) {
    switch (pose) {
    case Pose::Flat:
        return "Lay the hand flat, fingers straight and together, thumb alongside, and hold it "
               "still.";
    case Pose::Fist:
        return "Make a full fist, the thumb over the fingers, and hold it still.";
    case Pose::ThumbAcross:
        return "Open the fingers and lay the thumb across the palm, its tip at the base of the "
               "little finger, and hold it still.";
    }
    return "";
}

const char* PoseName(Pose pose) {
    switch (pose) {
    case Pose::Flat:
        return "flat hand";
    case Pose::Fist:
        return "fist";
    case Pose::ThumbAcross:
        return "thumb across the palm";
    }
    return "";
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        return "ok";
    case Verdict::ShortRange:
        return "short range";
    case Verdict::Reversed:
        return "reversed";
    case Verdict::Dead:
        return "dead";
    case Verdict::Noisy:
        return "noisy";
    }
    return "";
}

const char* VerdictAdvice(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        return "Nothing to do.";
    case Verdict::ShortRange:
        return "Bend this finger fully in the fist and straighten it fully when flat, then "
               "calibrate again; if the range stays short, check that the sensor lies over the "
               "finger's joints.";
    case Verdict::Reversed:
        return "The reading falls as the finger bends: check that the sensor is not fitted back "
               "to front and its leads are not swapped. Its range is left as it was.";
    case Verdict::Dead:
        return "The reading does not change: check the sensor's cable and plug, then calibrate "
               "again. Its range is left as it was.";
    case Verdict::Noisy:
        return "The reading jitters while the hand is still: check the sensor's contacts and "
               "cable and keep the cable away from mains leads.";
    }
    return "";
}

// The first test that matches decides. With the default rules, flat 300 and bent 700 give a range
// of 400 and a jitter limit of max(3, 400 / 60) = 6.7 counts, so a jitter of 5 is ok. A range of
// 100 has the limit 3; with a jitter of 2 it is short range, with 4 it is noisy.
FingerResult JudgeFinger(double flat, double flexed, double noise, const VerdictRules& rules) {
    FingerResult f;
    f.flat = flat;
    f.flexed = flexed;
    f.range = flexed - flat;
    f.noise = noise;
    const double size = std::fabs(f.range);
    f.share = size / kSensorSpan;
    // Written as a negation so that a NaN reading, for which every comparison is false, ends up
    // dead and does not replace a range.
    if (!(size >= rules.deadBelow))
        f.verdict = Verdict::Dead;
    else if (f.range < 0)
        f.verdict = Verdict::Reversed;
    else if (noise > std::max(rules.noisyFloor, rules.noisyShare * size))
        f.verdict = Verdict::Noisy;
    else if (size < rules.shortBelow)
        f.verdict = Verdict::ShortRange;
    else
        f.verdict = Verdict::Ok;
    // Noisy and short ranges are still taken over; the verdict only warns about them.
    f.replacesRange = f.verdict != Verdict::Dead && f.verdict != Verdict::Reversed;
    return f;
}

bool Judge(int hand, const std::vector<RecordedPose>& poses, const FingerAngles& angles,
           const VerdictRules& rules, CalibrationResult* out) {
    const auto find = [&poses](Pose p) -> const PoseStats* {
        for (const RecordedPose& r : poses)
            if (r.pose == p)
                return &r.stats;
        return nullptr;
    };
    const PoseStats* flat = find(Pose::Flat);
    // Returns before `out` is touched. The fist must be there because it works every finger, which
    // is why `bent` below is never null.
    if (!flat || !find(Pose::Fist))
        return false;
    *out = CalibrationResult();
    out->hand = hand;
    out->pose.valid = true;
    const int thumb = ThumbIndex(hand);
    for (int j = 0; j < kFingers; ++j) {
        const PoseStats* bent = nullptr;
        for (const RecordedPose& r : poses) {
            // Distance is measured without sign, so a reading that falls on bending is picked too
            // and can be judged reversed. For a thumb at 300 flat, 450 in the fist and 520 across
            // the palm, 220 beats 150 and the thumb-across pose is used. On a tie the pose
            // recorded first stays.
            const bool works = r.pose == Pose::Fist || (r.pose == Pose::ThumbAcross && j == thumb);
            if (works && (!bent || std::fabs(r.stats.mean[j] - flat->mean[j]) >
                                       std::fabs(bent->mean[j] - flat->mean[j])))
                bent = &r.stats;
        }
        FingerResult& f = out->fingers[j];
        // Takes the worse jitter of the two poses, so one unsteady hold is enough for a noisy
        // verdict.
        f = JudgeFinger(flat->mean[j], bent->mean[j], std::max(flat->noise[j], bent->noise[j]),
                        rules);
        // Filled for dead and reversed fingers as well; `replacesRange` must be checked before
        // these are used, as Apply does. The glove's limits are whole counts, while `pose` keeps
        // the unrounded readings.
        out->fmin[j] = static_cast<int>(std::lround(f.flat));
        out->fmax[j] = static_cast<int>(std::lround(f.flexed));
        out->pose.flat[j] = f.flat;
        out->pose.flexed[j] = f.flexed;
        // `angles` counts from the thumb but `j` is in payload order, so the index has to be
        // translated for the hand.
        out->pose.flexedDeg[j] = angles.deg[PayloadFinger(hand, j)];
    }
    return true;
}

void Apply(const CalibrationResult& result, DataGlove& glove, GloveLink* link) {
    {
        // Under the record's lock, so that learning on the sampling thread cannot slip between
        // the fingers kept and those replaced.
        std::lock_guard<std::mutex> guard(glove.lock);
        for (int j = 0; j < kFingers; ++j)
            if (result.fingers[j].replacesRange) {
                glove.fmin[j] = result.fmin[j];
                glove.fmax[j] = result.fmax[j];
            }
    }
    // Runs after the guard's block has ended, so the glove's lock is not held during the call.
    // Unlike the ranges above, `pose` carries the readings of all fingers.
    if (link)
        link->SetCalibration({std::string(), result.pose});
}

} // namespace calib
