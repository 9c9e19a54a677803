// A glove's pose calibration: each finger's raw reading held with the hand flat and held in its
// most-bent pose, and the flexion angle that bent pose stands for. A finger's angle is linear in
// its raw reading through those two points, 0 degrees at flat, and is not clamped.
//
// It lives beside the glove's percentage ranges (fmin/fmax), which it leaves alone: recordings,
// the OSC stream and the displays read it to turn raw readings into degrees.
#pragma once

#include <string>

struct PoseCalibration {
    static constexpr int kFingers = 5;
    // Readings closer together than this many counts do not make a line (a dead sensor): that
    // finger has no angle.
    static constexpr double kMinSpan = 12;

    bool valid = false; // false: the glove has no pose calibration at all
    // Payload order (finger1..finger5), raw counts.
    double flat[kFingers] = {0, 0, 0, 0, 0};
    double flexed[kFingers] = {0, 0, 0, 0, 0};
    double flexedDeg[kFingers] = {0, 0, 0, 0, 0}; // the angle at the flexed reading

    bool HasAngle(int finger) const;
    // Degrees of `reading` (raw counts); NaN when the finger has no angle.
    double Degrees(int finger, double reading) const;
};

bool operator==(const PoseCalibration& a, const PoseCalibration& b);
inline bool operator!=(const PoseCalibration& a, const PoseCalibration& b) {
    return !(a == b);
}

// What a glove carries besides its ranges: its pose calibration and the name of the profile it
// came from (empty: none applied).
struct GloveCalibration {
    std::string profile;
    PoseCalibration pose;
};

inline bool operator==(const GloveCalibration& a, const GloveCalibration& b) {
    return a.profile == b.profile && a.pose == b.pose;
}
inline bool operator!=(const GloveCalibration& a, const GloveCalibration& b) {
    return !(a == b);
}

// Fingers counted from the thumb (0 thumb, 1 index, 2 middle, 3 ring, 4 little) to their payload
// index on a glove of `hand`: a Right glove (type 0) sends the thumb first, a Left one (any other
// type) last, as the finger panel names them. The mapping is its own inverse.
inline int PayloadFinger(int hand, int fromThumb) {
    return hand == 0 ? fromThumb : PoseCalibration::kFingers - 1 - fromThumb;
}
inline int ThumbIndex(int hand) {
    return PayloadFinger(hand, 0);
}
