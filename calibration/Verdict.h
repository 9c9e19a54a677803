// The verdict on each finger after the guided poses, and the result the operator accepts or
// not: per finger the range (bent minus flat) in counts and as a share of the sensor's span,
// the jitter while held, and one verdict with what to do about it.
//
// The verdicts, checked in this order:
//   dead        the reading moves less than 12 counts between flat and bent (no change)
//   reversed    the reading falls as the finger bends
//   noisy       the jitter while held exceeds 1/60 of the range (1.5 degrees on a 90-degree
//               finger), and 3 counts
//   short range the range is below 150 counts (about 15 % of the span): the finger was not
//               bent or straightened fully, or the sensor does not sit over the joints
//   ok          none of these
// Accepting the result replaces the ranges of the fingers judged ok, noisy or short range with
// their flat and bent readings; a dead or reversed finger keeps the range it had, since a
// bad calibration is worse than none.
#pragma once

#include "Hold.h"
#include "PoseCalibration.h"

#include <vector>

class DataGlove;
class GloveLink;

namespace calib {

enum class Pose {
    Flat,        // hand flat, fingers straight and together, thumb alongside
    Fist,        // a full fist, the thumb over the fingers
    ThumbAcross, // fingers open, the thumb across the palm to the little finger's base
};
// One line for the operator: what to do with the hand.
const char* PoseInstruction(Pose pose);
const char* PoseName(Pose pose); // "flat hand", "fist", "thumb across the palm"

enum class Verdict { Ok, ShortRange, Reversed, Dead, Noisy };
const char* VerdictName(Verdict verdict); // "ok", "short range", "reversed", "dead", "noisy"
const char* VerdictAdvice(Verdict verdict);

struct VerdictRules {
    double deadBelow = PoseCalibration::kMinSpan; // counts of |range|
    double shortBelow = 150;                      // counts of |range|
    double noisyFloor = 3;                        // counts of jitter never called noisy
    double noisyShare = 1.0 / 60;                 // of |range|
};

// The angle each finger's bent pose stands for, counted from the thumb (thumb, index, middle,
// ring, little). Defaults: 60 degrees for the thumb, 90 for the fingers.
struct FingerAngles {
    double deg[kFingers] = {60, 90, 90, 90, 90};
};

struct FingerResult {
    double flat = 0;   // raw counts held flat
    double flexed = 0; // raw counts held in the most-bent pose of this finger
    double range = 0;  // flexed - flat
    double share = 0;  // |range| as a share of the sensor's span (0..1)
    double noise = 0;  // the larger jitter of the two poses, counts
    Verdict verdict = Verdict::Dead;
    bool replacesRange = false; // accepting sets this finger's range
};

struct CalibrationResult {
    int hand = 0;
    FingerResult fingers[kFingers];       // payload order
    PoseCalibration pose;                 // what degrees are computed from after accepting
    int fmin[kFingers] = {0, 0, 0, 0, 0}; // for the fingers that replace their range
    int fmax[kFingers] = {0, 0, 0, 0, 0};
};

FingerResult JudgeFinger(double flat, double flexed, double noise, const VerdictRules& rules = {});

struct RecordedPose {
    Pose pose;
    PoseStats stats;
};
// The result from the recorded poses: the flat pose gives each finger's flat reading; of the
// bending poses that work a finger (the fist works every finger, thumb across the palm only the
// thumb) the one farthest from flat gives its bent reading. False without a flat pose and a fist.
bool Judge(int hand, const std::vector<RecordedPose>& poses, const FingerAngles& angles,
           const VerdictRules& rules, CalibrationResult* out);

// Replaces the ranges the result replaces, keeping the glove's others as they are at this
// moment, and gives the link (when there is one) the pose calibration, with no profile.
void Apply(const CalibrationResult& result, DataGlove& glove, GloveLink* link);

} // namespace calib
