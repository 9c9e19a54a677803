/*
 * Checks how one glove reading turns into finger bend in degrees and into a whole hand pose.
 * Reading fills one payload slot and PoseWith changes one slot of a calibration; the table passes
 * their combinations to FingerDegrees in both Bend modes. Payload slots and fingers counted from
 * the thumb agree for hand type 0 and run in reverse for hand type 1. The second test takes
 * readings through PoseOf, where roll and pitch join the finger angles.
 */
#include "HandAngles.h"

#include <gtest/gtest.h>

#include <limits>

using namespace hand;

namespace {
PoseCalibration PoseWith(int payload, double flat, double flexed, double deg) {
    PoseCalibration p;
    p.valid = true;
    for (int j = 0; j < kFingers; ++j) {
        p.flat[j] = 100;
        p.flexed[j] = 900;
        p.flexedDeg[j] = 90;
    }
    // Set after the loop, so this slot alone departs from the usable 100 to 900 span.
    p.flat[payload] = flat;
    p.flexed[payload] = flexed;
    p.flexedDeg[payload] = deg;
    return p;
}
// With a range of 0 to 1000, 50 percent is a reading of 500. Slots other than `payload` keep their
// default percent, which the table expects to draw flat.
GloveReading Reading(int handType, int payload, float percent) {
    GloveReading r;
    r.handType = handType;
    for (int j = 0; j < kFingers; ++j) {
        r.fmin[j] = 0;
        r.fmax[j] = 1000;
    }
    r.percent[payload] = percent;
    return r;
}
} // namespace

struct AngleCase {
    const char* what;
    GloveReading reading;
    int fromThumb;
    Bend bend;
    double expected;
};

TEST(HandAngles, FingerDegreesFromEachSource) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // By the pose, (500 - 200) / (800 - 200) * 90 = 45.
    GloveReading calibrated = Reading(0, 2, 50); // reading 500
    calibrated.pose = PoseWith(2, 200, 800, 90);
    // The reading equals this pose's flat value, so using the pose would give 0; the expected 45
    // comes from the 50 percent.
    GloveReading dead = Reading(0, 2, 50);
    dead.pose = PoseWith(2, 500, 505, 90);     // too close together: no angle for that finger
    // Both differences are negative and cancel: (250 - 700) / (300 - 700) * 80 = 90.
    GloveReading reversed = Reading(0, 1, 25); // reading 250: bent is the lower reading
    reversed.pose = PoseWith(1, 700, 300, 80);
    GloveReading emptyRange = Reading(0, 3, nan);
    emptyRange.fmin[3] = emptyRange.fmax[3] = 400;
    // 200 + 50 percent of 400 is 400, so raw gives 90 * 400 / 1023, about 35.2, while percent
    // still gives 45.
    GloveReading offsetRange = Reading(0, 1, 50);
    offsetRange.fmin[1] = 200;
    offsetRange.fmax[1] = 600; // reading 400
    const AngleCase cases[] = {
        {"percent, right thumb (payload 0)", Reading(0, 0, 50), 0, Bend::Calibrated, 30},
        {"percent, right index (payload 1)", Reading(0, 1, 50), 1, Bend::Calibrated, 45},
        {"percent, left thumb is payload 4", Reading(1, 4, 50), 0, Bend::Calibrated, 30},
        {"percent, left little is payload 0", Reading(1, 0, 100), 4, Bend::Calibrated, 90},
        {"percent, a finger not moved stays flat", Reading(0, 1, 100), 2, Bend::Calibrated, 0},
        {"pose degrees", calibrated, 2, Bend::Calibrated, 45},
        {"pose degrees, bent below flat", reversed, 1, Bend::Calibrated, 90},
        {"finger without an angle takes its percent", dead, 2, Bend::Calibrated, 45},
        {"raw ignores the pose", calibrated, 2, Bend::Raw, 90 * 500 / 1023.0},
        {"raw ignores the range", offsetRange, 1, Bend::Raw, 90 * 400 / 1023.0},
        {"percent of an offset range", offsetRange, 1, Bend::Calibrated, 45},
        {"past a fist is held", Reading(0, 1, 300), 1, Bend::Calibrated, kMaxDeg},
        {"overstretched is held", Reading(0, 1, -100), 1, Bend::Calibrated, kMinDeg},
        {"empty range draws flat", emptyRange, 3, Bend::Calibrated, 0},
        {"empty range draws flat, raw", emptyRange, 3, Bend::Raw, 0},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(FingerDegrees(c.reading, c.fromThumb, c.bend), c.expected, 1e-4) << c.what;
}

TEST(HandAngles, PoseCarriesHandRollAndPitch) {
    GloveReading r = Reading(1, 4, 100);
    // Both values are exact in a float, so the comparison as doubles below holds.
    r.roll = 33.5f;
    r.pitch = -12.25f;
    const HandPose pose = PoseOf(r, Bend::Calibrated);
    EXPECT_TRUE(pose.left);
    EXPECT_DOUBLE_EQ(pose.fingerDeg[0], 60); // the left glove's thumb
    EXPECT_DOUBLE_EQ(pose.rollDeg, 33.5);
    EXPECT_DOUBLE_EQ(pose.pitchDeg, -12.25);
    // Values that are not finite must come out as 0, or they would spread through every matrix
    // built from the pose.
    r.roll = std::numeric_limits<float>::infinity();
    r.pitch = std::numeric_limits<float>::quiet_NaN();
    const HandPose level = PoseOf(r, Bend::Calibrated);
    EXPECT_EQ(level.rollDeg, 0);
    EXPECT_EQ(level.pitchDeg, 0);
    EXPECT_FALSE(PoseOf(Reading(0, 0, 0), Bend::Calibrated).left);
}
