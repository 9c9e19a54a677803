/*
 * Turns a glove's readings into the angles the hand is drawn with. PoseOf asks FingerDegrees for
 * each finger counted from the thumb; PayloadFinger translates that into the index of the
 * reading's arrays, depending on the hand type.
 */
#include "HandAngles.h"

#include <algorithm>
#include <cmath>

namespace hand {

namespace {
double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}
} // namespace

double ReadingOf(const GloveReading& reading, int payload) {
    // With fmin 200, fmax 700 and 40 percent this gives 400.
    return reading.fmin[payload] + double(reading.percent[payload]) *
                                       (reading.fmax[payload] - reading.fmin[payload]) / 100.0;
}

double FingerDegrees(const GloveReading& reading, int fromThumb, Bend bend) {
    const int payload = PayloadFinger(reading.handType, fromThumb);
    double deg = 0;
    if (bend == Bend::Raw) {
        deg = kBentDeg[fromThumb] * ReadingOf(reading, payload) / kRawFullScale;
    } else if (reading.pose.HasAngle(payload)) {
        deg = reading.pose.Degrees(payload, ReadingOf(reading, payload));
    } else {
        deg = kBentDeg[fromThumb] * double(reading.percent[payload]) / 100.0;
    }
    // Finite has to run first: a NaN compares false with both limits and would pass through clamp.
    return std::clamp(Finite(deg), kMinDeg, kMaxDeg);
}

HandPose PoseOf(const GloveReading& reading, Bend bend) {
    HandPose pose;
    pose.left = reading.handType != 0;
    for (int a = 0; a < kFingers; ++a)
        pose.fingerDeg[a] = FingerDegrees(reading, a, bend);
    pose.rollDeg = Finite(reading.roll);
    pose.pitchDeg = Finite(reading.pitch);
    return pose;
}

} // namespace hand
