// The per-finger verdicts, the result built from the recorded poses, applying it to a glove,
// and the degrees it gives.
#include "DataGlove.h"
#include "GloveLink.h"
#include "Verdict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using calib::Verdict;

TEST(VerdictTest, EachFingerGetsOneVerdictByItsRangeAndJitter) {
    struct Case {
        double flat, flexed, noise;
        Verdict verdict;
    } cases[] = {
        {200, 700, 1, Verdict::Ok},
        {200, 350, 1, Verdict::Ok},         // exactly the short-range limit
        {200, 349, 1, Verdict::ShortRange}, // just below it
        {700, 200, 1, Verdict::Reversed},   // falls as it bends
        {500, 488, 1, Verdict::Reversed},   // a fall of 12 is a change
        {500, 489, 1, Verdict::Dead},       // a fall of 11 is not
        {500, 511, 0, Verdict::Dead},
        {1023, 1023, 0, Verdict::Dead}, // stuck at the rail
        {512, 515, 30, Verdict::Dead},  // a floating input: jitter, but no change
        {200, 800, 10, Verdict::Ok},    // 10 is exactly 1/60 of 600
        {200, 800, 10.5, Verdict::Noisy},
        {200, 260, 3, Verdict::ShortRange}, // the floor: 3 counts are never noisy
        {200, 260, 3.5, Verdict::Noisy},
        {700, 200, 40, Verdict::Reversed}, // reversed before noisy
        {200, 300, 40, Verdict::Noisy},    // noisy before short range
        {200, std::nan(""), 1, Verdict::Dead},
    };
    for (const Case& c : cases) {
        const calib::FingerResult f = calib::JudgeFinger(c.flat, c.flexed, c.noise);
        EXPECT_EQ(calib::VerdictName(c.verdict), std::string(calib::VerdictName(f.verdict)))
            << c.flat << " -> " << c.flexed << ", jitter " << c.noise;
        EXPECT_EQ(f.verdict != Verdict::Dead && f.verdict != Verdict::Reversed, f.replacesRange);
    }
    const calib::FingerResult f = calib::JudgeFinger(100, 611.5, 2);
    EXPECT_DOUBLE_EQ(511.5, f.range);
    EXPECT_DOUBLE_EQ(0.5, f.share);
    const calib::FingerResult r = calib::JudgeFinger(611.5, 100, 2);
    EXPECT_DOUBLE_EQ(-511.5, r.range);
    EXPECT_DOUBLE_EQ(0.5, r.share);
}

TEST(VerdictTest, EveryVerdictSaysWhatToDo) {
    for (Verdict v :
         {Verdict::Ok, Verdict::ShortRange, Verdict::Reversed, Verdict::Dead, Verdict::Noisy})
        EXPECT_GT(std::string(calib::VerdictAdvice(v)).size(), 10u) << calib::VerdictName(v);
}

calib::PoseStats Stats(std::array<double, 5> mean, double noise = 1) {
    calib::PoseStats s;
    for (int j = 0; j < 5; ++j) {
        s.mean[j] = mean[j];
        s.noise[j] = noise;
    }
    s.count = 576;
    return s;
}

// The thumb bends most either in the fist or across the palm; it is first on a Right glove and
// last on a Left one, and so is its angle.
TEST(VerdictTest, ResultTakesEachFingersMostBentPoseAndItsAngle) {
    struct Case {
        int hand;
        std::array<double, 5> fist, across;
        double thumbFlexed;
    } cases[] = {
        {0, {500, 700, 700, 700, 700}, {800, 250, 250, 250, 250}, 800}, // across bends it more
        {0, {800, 700, 700, 700, 700}, {500, 250, 250, 250, 250}, 800}, // the fist does
        {1, {700, 700, 700, 700, 500}, {250, 250, 250, 250, 800}, 800},
        {1, {700, 700, 700, 700, 100}, {250, 250, 250, 250, 230}, 100}, // reversed: farthest
    };
    calib::FingerAngles angles;
    angles.deg[0] = 55; // thumb
    angles.deg[4] = 80; // little
    for (const Case& c : cases) {
        const std::vector<calib::RecordedPose> poses = {
            {calib::Pose::Flat, Stats({250, 250, 250, 250, 250})},
            {calib::Pose::Fist, Stats(c.fist)},
            {calib::Pose::ThumbAcross, Stats(c.across)},
        };
        calib::CalibrationResult r;
        ASSERT_TRUE(calib::Judge(c.hand, poses, angles, {}, &r));
        const int thumb = c.hand == 0 ? 0 : 4, little = 4 - thumb;
        EXPECT_EQ(c.thumbFlexed, r.fingers[thumb].flexed) << c.hand;
        EXPECT_EQ(c.thumbFlexed, r.pose.flexed[thumb]);
        for (int j = 0; j < 5; ++j) {
            if (j != thumb) { // never from the thumb's own pose
                EXPECT_EQ(c.fist[j], r.fingers[j].flexed) << "finger " << j;
            }
        }
        EXPECT_EQ(55, r.pose.flexedDeg[thumb]);
        EXPECT_EQ(80, r.pose.flexedDeg[little]);
        EXPECT_EQ(90, r.pose.flexedDeg[2]);
        EXPECT_TRUE(r.pose.valid);
    }
    // Without a fist there is no result.
    calib::CalibrationResult r;
    EXPECT_FALSE(
        calib::Judge(0, {{calib::Pose::Flat, Stats({250, 250, 250, 250, 250})}}, angles, {}, &r));
}

TEST(VerdictTest, AcceptingReplacesOnlyTheRangesItTrusts) {
    const std::vector<calib::RecordedPose> poses = {
        {calib::Pose::Flat, Stats({200.4, 700, 500, 200, 150})},
        {calib::Pose::Fist, Stats({650.6, 200, 503, 300, 800})},
    };
    calib::CalibrationResult r;
    ASSERT_TRUE(calib::Judge(0, poses, {}, {}, &r));
    const Verdict expected[] = {Verdict::Ok, Verdict::Reversed, Verdict::Dead, Verdict::ShortRange,
                                Verdict::Ok};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(expected[j], r.fingers[j].verdict) << j;

    DataGlove glove;
    glove.Reset();
    const int oldMin[] = {1, 2, 3, 4, 5}, oldMax[] = {1001, 1002, 1003, 1004, 1005};
    glove.SetRanges(oldMin, oldMax);
    glove.StartSelfCalibration(); // learning stays as it is
    glove.SetRanges(oldMin, oldMax);
    GloveLink link(glove, std::make_shared<LinkEvents>());
    link.SetCalibration({"S01", {}});
    calib::Apply(r, glove, &link);

    const GloveValues v = glove.Snapshot();
    const int wantMin[] = {200, 2, 3, 200, 150}, wantMax[] = {651, 1002, 1003, 300, 800};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(wantMin[j], v.fmin[j]) << j;
        EXPECT_EQ(wantMax[j], v.fmax[j]) << j;
    }
    EXPECT_TRUE(v.selfcalib);
    const GloveCalibration c = link.Calibration();
    EXPECT_EQ("", c.profile); // a fresh calibration is no profile's
    EXPECT_EQ(r.pose, c.pose);
}

TEST(DegreesTest, LinearFromFlatToTheBentPoseAndNotClamped) {
    PoseCalibration p;
    p.valid = true;
    const double flat[] = {200, 700, 500, 0, 100}, flexed[] = {650, 250, 505, 900, 400},
                 deg[] = {90, 90, 90, 60, 90};
    for (int j = 0; j < 5; ++j) {
        p.flat[j] = flat[j];
        p.flexed[j] = flexed[j];
        p.flexedDeg[j] = deg[j];
    }
    struct Case {
        int finger;
        double reading, degrees; // NaN: no angle
    } cases[] = {
        {0, 200, 0},   {0, 650, 90},    {0, 425, 45}, {0, 875, 135}, {0, 100, -20},
        {1, 700, 0},   {1, 250, 90},    {1, 25, 135}, // a reversed sensor still reads right
        {2, 502, NAN},                                // 5 counts apart: no line
        {3, 450, 30},  {3, 1023, 68.2}, {4, 250, 45}, {5, 250, NAN}, {-1, 250, NAN},
    };
    for (const Case& c : cases) {
        const double d = p.Degrees(c.finger, c.reading);
        if (std::isnan(c.degrees))
            EXPECT_TRUE(std::isnan(d)) << c.finger << " at " << c.reading;
        else
            EXPECT_NEAR(c.degrees, d, 1e-9) << c.finger << " at " << c.reading;
    }
    p.valid = false;
    EXPECT_TRUE(std::isnan(p.Degrees(0, 425)));
}

} // namespace
