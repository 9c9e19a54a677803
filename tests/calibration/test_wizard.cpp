// The guided calibration's steps, driven by synthetic readings as the dialog will drive them:
// poses held and not held, the hand not yet moved, the operator's commands in and out of turn.
#include "SyntheticStream.h"
#include "Wizard.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using calib::Phase;
using calib::Verdict;

// A Right glove (thumb first): thumb fine, index dead, middle reversed, ring fine, little short.
const Fingers kFlat = {200, 512, 700, 200, 200};
const Fingers kFist = {450, 512, 250, 750, 300};
const Fingers kAcross = {700, 512, 700, 200, 200};

// Feeds what the stream made since the last call and notes the phases passed through.
struct Driver {
    explicit Driver(calib::Wizard w = calib::Wizard(0)) : wizard(std::move(w)) {}
    calib::Wizard wizard;
    SyntheticStream stream;
    std::size_t fed = 0;
    std::set<Phase> seen;
    int64_t recordedAtNs = 0; // when the last pose was recorded

    Driver& Feed() {
        const auto& s = stream.Samples();
        for (; fed < s.size(); ++fed) {
            const Phase before = wizard.GetPhase();
            wizard.Add(s[fed]);
            seen.insert(wizard.GetPhase());
            if (before != Phase::Recorded && wizard.GetPhase() == Phase::Recorded)
                recordedAtNs = s[fed].timeNs;
        }
        return *this;
    }
    int64_t NowNs() const { return stream.Samples().back().timeNs; }
};

TEST(WizardTest, ThroughThePosesToVerdictsAndAccept) {
    Driver d;
    EXPECT_EQ(3, d.wizard.Steps());
    EXPECT_EQ(calib::Pose::Flat, d.wizard.CurrentPose());

    d.stream.Hold(kFlat, 1.5);
    const int64_t heldFrom = d.stream.Samples().front().timeNs;
    d.Feed();
    ASSERT_EQ(Phase::Recorded, d.wizard.GetPhase());
    // Recorded once about a second was held, not before and not much later.
    EXPECT_GE(d.recordedAtNs - heldFrom, 950'000'000);
    EXPECT_LE(d.recordedAtNs - heldFrom, 1'100'000'000);
    EXPECT_TRUE(d.seen.count(Phase::Holding));
    ASSERT_EQ(1u, d.wizard.Recorded().size());
    EXPECT_NEAR(700, d.wizard.Recorded()[0].stats.mean[2], 0.5);

    // The fist is asked for; the hand, still flat, is not taken for it.
    ASSERT_TRUE(d.wizard.Next());
    EXPECT_EQ(calib::Pose::Fist, d.wizard.CurrentPose());
    d.stream.Hold(kFlat, 1.5);
    d.Feed();
    EXPECT_EQ(Phase::Pose, d.wizard.GetPhase());
    EXPECT_TRUE(d.wizard.Unchanged());

    d.seen.clear();
    d.stream.Move(kFlat, kFist, 0.6);
    const int64_t settledNs = d.NowNs();
    d.stream.Hold(kFist, 1.3);
    d.Feed();
    ASSERT_EQ(Phase::Recorded, d.wizard.GetPhase());
    EXPECT_TRUE(d.seen.count(Phase::Pose));
    EXPECT_TRUE(d.seen.count(Phase::Holding));
    EXPECT_GE(d.recordedAtNs - settledNs, 950'000'000);
    EXPECT_LE(d.recordedAtNs - settledNs, 1'100'000'000);

    ASSERT_TRUE(d.wizard.Next());
    d.stream.Move(kFist, kAcross, 0.5).Hold(kAcross, 1.3);
    d.Feed();
    ASSERT_EQ(Phase::Recorded, d.wizard.GetPhase());
    ASSERT_TRUE(d.wizard.Next());
    ASSERT_EQ(Phase::Result, d.wizard.GetPhase());

    const calib::CalibrationResult& r = d.wizard.Result();
    const Verdict expected[] = {Verdict::Ok, Verdict::Dead, Verdict::Reversed, Verdict::Ok,
                                Verdict::ShortRange};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(calib::VerdictName(expected[j]),
                  std::string(calib::VerdictName(r.fingers[j].verdict)))
            << "finger " << j;
    EXPECT_NEAR(500, r.fingers[0].range, 1); // the thumb across the palm, not the fist
    EXPECT_NEAR(-450, r.fingers[2].range, 1);
    EXPECT_NEAR(1.0, r.fingers[3].noise, 0.2);
    EXPECT_NEAR(550.0 / 1023, r.fingers[3].share, 0.002);

    // Readings after the end change nothing; the end takes no further command.
    const calib::CalibrationResult copy = r;
    d.stream.Hold(kFist, 1.2);
    d.Feed();
    EXPECT_EQ(Phase::Result, d.wizard.GetPhase());
    EXPECT_EQ(copy.pose, d.wizard.Result().pose);
    EXPECT_TRUE(d.wizard.Accept());
    EXPECT_EQ(Phase::Accepted, d.wizard.GetPhase());
    EXPECT_FALSE(d.wizard.Cancel());
    EXPECT_FALSE(d.wizard.Next());
    EXPECT_EQ(Phase::Accepted, d.wizard.GetPhase());
}

TEST(WizardTest, CancelEndsItAnywhereBeforeTheEnd) {
    for (int cancelAt = 0; cancelAt < 4; ++cancelAt) {
        Driver d;
        const Fingers poses[] = {kFlat, kFist, kAcross};
        Fingers from = kFlat;
        for (int step = 0; step < 3 && step < cancelAt; ++step) {
            d.stream.Move(from, poses[step], 0.4).Hold(poses[step], 1.2);
            from = poses[step];
            d.Feed();
            ASSERT_EQ(Phase::Recorded, d.wizard.GetPhase()) << step;
            ASSERT_TRUE(d.wizard.Next());
        }
        EXPECT_EQ(cancelAt == 3 ? Phase::Result : Phase::Pose, d.wizard.GetPhase());
        EXPECT_TRUE(d.wizard.Cancel()) << cancelAt;
        EXPECT_EQ(Phase::Cancelled, d.wizard.GetPhase());
        EXPECT_FALSE(d.wizard.Accept());
        EXPECT_FALSE(d.wizard.Cancel());
        d.stream.Hold(kFist, 1.5);
        d.Feed();
        EXPECT_EQ(Phase::Cancelled, d.wizard.GetPhase());
    }
}

TEST(WizardTest, CommandsOutOfTurnChangeNothing) {
    Driver d;
    d.stream.Hold(kFlat, 0.5);
    d.Feed();
    ASSERT_EQ(Phase::Holding, d.wizard.GetPhase());
    EXPECT_FALSE(d.wizard.RecordNow()); // not held for a second yet
    EXPECT_FALSE(d.wizard.Next());
    EXPECT_FALSE(d.wizard.Redo());
    EXPECT_FALSE(d.wizard.Accept());
    EXPECT_EQ(Phase::Holding, d.wizard.GetPhase());
    EXPECT_TRUE(d.wizard.Recorded().empty());
    d.stream.Hold(kFlat, 0.7);
    d.Feed();
    ASSERT_EQ(Phase::Recorded, d.wizard.GetPhase());
    EXPECT_FALSE(d.wizard.RecordNow());
    EXPECT_FALSE(d.wizard.Accept());
}

TEST(WizardTest, RedoForgetsThePoseAndWaitsForItAgain) {
    Driver d;
    d.stream.Hold({300, 300, 300, 300, 300}, 1.2);
    d.Feed();
    ASSERT_EQ(Phase::Recorded, d.wizard.GetPhase());
    ASSERT_TRUE(d.wizard.Redo());
    EXPECT_EQ(Phase::Pose, d.wizard.GetPhase());
    EXPECT_EQ(0, d.wizard.Step());
    EXPECT_TRUE(d.wizard.Recorded().empty());
    d.stream.Hold(kFlat, 1.2); // the hand laid flatter
    d.Feed();
    ASSERT_EQ(Phase::Recorded, d.wizard.GetPhase());
    ASSERT_EQ(1u, d.wizard.Recorded().size());
    EXPECT_NEAR(200, d.wizard.Recorded()[0].stats.mean[0], 0.5);
}

TEST(WizardTest, AHandThatNeverSettlesIsNeverRecorded) {
    Driver d;
    d.stream.Move(kFlat, {260, 572, 760, 260, 260}, 4); // 15 counts a second
    d.Feed();
    EXPECT_FALSE(d.seen.count(Phase::Recorded));
    EXPECT_TRUE(d.wizard.Recorded().empty());
    EXPECT_FALSE(d.wizard.RecordNow());
}

// A glove whose sensors do not respond never leaves a pose by itself; the operator records
// each pose all the same and every finger comes out dead.
TEST(WizardTest, RecordNowTakesAnUnchangedPose) {
    Driver d;
    const Fingers dead = {512, 512, 512, 512, 512};
    d.stream.Hold(dead, 1.2);
    d.Feed();
    ASSERT_TRUE(d.wizard.Next());
    for (int step = 1; step < 3; ++step) {
        d.stream.Hold(dead, 1.5);
        d.Feed();
        EXPECT_EQ(Phase::Pose, d.wizard.GetPhase()) << step;
        EXPECT_TRUE(d.wizard.Unchanged());
        ASSERT_TRUE(d.wizard.RecordNow());
        EXPECT_EQ(Phase::Recorded, d.wizard.GetPhase());
        ASSERT_TRUE(d.wizard.Next());
    }
    ASSERT_EQ(Phase::Result, d.wizard.GetPhase());
    for (const calib::FingerResult& f : d.wizard.Result().fingers) {
        EXPECT_EQ(Verdict::Dead, f.verdict);
        EXPECT_FALSE(f.replacesRange);
    }
}

TEST(WizardTest, ALeftGloveFindsItsThumbLast) {
    calib::WizardOptions two;
    two.poses = {calib::Pose::Flat, calib::Pose::Fist};
    Driver d(calib::Wizard(1, two));
    EXPECT_EQ(2, d.wizard.Steps());
    const Fingers flat = {200, 200, 200, 200, 200}, fist = {700, 720, 740, 760, 500};
    d.stream.Hold(flat, 1.2);
    d.Feed();
    ASSERT_TRUE(d.wizard.Next());
    d.stream.Move(flat, fist, 0.4).Hold(fist, 1.2);
    d.Feed();
    ASSERT_TRUE(d.wizard.Next());
    ASSERT_EQ(Phase::Result, d.wizard.GetPhase());
    const PoseCalibration& pose = d.wizard.Result().pose;
    EXPECT_EQ(60, pose.flexedDeg[4]);
    EXPECT_EQ(90, pose.flexedDeg[0]);
    EXPECT_NEAR(45, pose.Degrees(0, 450), 0.2);
    EXPECT_NEAR(30, pose.Degrees(4, 350), 0.2);
}

} // namespace
