// The virtual glove: how its hand moves, and its port.
#include "GlovePacket.h"
#include "PoseScript.h"
#include "ScratchDir.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using glovesim::Sample;

// Samples 10 s of movement in 5 ms steps, keeping the extremes of each finger and of the x
// acceleration, so that a stuck finger or a hand that tilts only one way fails.
TEST(GloveSimPacket, MovingHandSweepsTheFingersAndTilts) {
    int lo[5] = {1023, 1023, 1023, 1023, 1023}, hi[5] = {0, 0, 0, 0, 0};
    int minX = 32767, maxX = -32767;
    for (int i = 0; i < 2000; ++i) {
        // The unsigned product wraps modulo 2^32, which gives each step a different but repeatable
        // second argument.
        const Sample s = glovesim::MovingSample(i * 0.005, static_cast<uint32_t>(i * 2654435761u));
        for (int j = 0; j < 5; ++j) {
            ASSERT_GE(s.finger[j], 0);
            ASSERT_LE(s.finger[j], 1023);
            lo[j] = std::min(lo[j], s.finger[j]);
            hi[j] = std::max(hi[j], s.finger[j]);
        }
        minX = std::min(minX, s.acc[0]);
        maxX = std::max(maxX, s.acc[0]);
    }
    for (int j = 0; j < 5; ++j)
        EXPECT_GT(hi[j] - lo[j], 700) << "finger " << j << " hardly moves in 10 s";
    EXPECT_LT(minX, -10000);
    EXPECT_GT(maxX, 10000);
}

// The virtual glove must never take over a port name that leads to a real device (or to
// another virtual glove), but may reuse a link that a vanished virtual glove left behind.
TEST(GloveSimPort, KeepsOffPortsThatLeadToADevice) {
    // Covers three states of the port name in turn: a link to a live device, a link held by a
    // running virtual glove, and a link whose target is gone.
    const ScratchDir dir("velmara-simport");
    const std::string link = dir.File("COM7");
    {
        // /dev/null is a device node that needs no hardware, so the link leads to something that
        // exists.
        ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
        glovesim::VirtualPort port(link);
        EXPECT_FALSE(port.Plug());
        EXPECT_NE(port.Error().find("/dev/null"), std::string::npos) << port.Error();
    }
    // readlink writes no terminating zero; the zeroed buffer and the size less one keep the target
    // a proper string. The refused port is already destroyed here, so its destructor is checked as
    // well.
    char target[64] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0) << "the link was removed";
    EXPECT_STREQ(target, "/dev/null");
    {
        // The added "b" gives a name of its own, as COM7 still leads to /dev/null. `first` stays
        // in scope, and so plugged in, while `second` tries.
        glovesim::VirtualPort first(link + "b");
        ASSERT_TRUE(first.Plug()) << first.Error();
        glovesim::VirtualPort second(link + "b");
        EXPECT_FALSE(second.Plug()) << "a second glove took over a running one's port";
    }
    ::unlink(link.c_str());
    // symlink does not check its target, so this makes a dangling link; the old one had to be
    // removed first, because symlink fails on an existing name.
    ASSERT_EQ(::symlink("/dev/pts/999999 (unplugged)", link.c_str()), 0);
    {
        glovesim::VirtualPort port(link);
        EXPECT_TRUE(port.Plug()) << port.Error();
    }
}

namespace {
using glovesim::FingerFault;
using glovesim::HandPose;
using glovesim::PosePlayer;
using glovesim::PoseScript;

// A script that does not parse is reported as a failure but does not end the calling test. Hand 0
// is the right hand, 1 the left.
PoseScript Script(const std::string& steps, int hand = 0) {
    PoseScript s;
    std::string why;
    EXPECT_TRUE(glovesim::ParsePoseSteps(steps, &s.steps, &why)) << why;
    s.hand = hand;
    return s;
}

// Each finger within the jitter (2 counts) of the pose's reading, counted from the thumb.
void ExpectPose(const glovesim::Sample& s, HandPose pose, int hand, const char* when) {
    const glovesim::PoseReadings r = glovesim::ReadingsOf(pose);
    for (int a = 0; a < 5; ++a) {
        // The readings count from the thumb, while the sensors of a left hand run the other way:
        // its thumb (a = 0) is at index 4, its little finger (a = 4) at index 0.
        const int j = hand == 0 ? a : 4 - a;
        EXPECT_NEAR(s.finger[j], r.finger[a], 2) << when << ", finger " << a << " from the thumb";
    }
}
} // namespace

TEST(GloveSimPoses, ParsesScriptsAndRefusesWhatIsNotOne) {
    std::vector<glovesim::PoseStep> steps;
    std::string why;
    ASSERT_TRUE(glovesim::ParsePoseSteps("flat:4,fist,thumb:2.5,move", &steps, &why)) << why;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].pose, HandPose::Flat);
    EXPECT_EQ(steps[0].seconds, 4);
    EXPECT_EQ(steps[1].pose, HandPose::Fist);
    EXPECT_LT(steps[1].seconds, 0) << "a step without seconds waits for the request";
    EXPECT_EQ(steps[2].pose, HandPose::ThumbAcross);
    EXPECT_EQ(steps[2].seconds, 2.5);
    EXPECT_EQ(steps[3].pose, HandPose::Moving);
    for (const char* bad : {"", "flat,", "flat:0", "flat:-1", "flat:x", "flat:", "grab:3",
                            "flat:4,,fist", "flat:100000"}) {
        // Cleared for each script, so that a message left by the previous one cannot pass for this
        // one's.
        why.clear();
        EXPECT_FALSE(glovesim::ParsePoseSteps(bad, &steps, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
    std::vector<int> fingers;
    // Fingers are numbered 1 to 5, and "12" is refused rather than read as fingers 1 and 2.
    ASSERT_TRUE(glovesim::ParseFingerNumbers("2,5", &fingers));
    EXPECT_EQ(fingers, (std::vector<int>{2, 5}));
    for (const char* bad : {"", "0", "6", "2,", "12", "a", "2,,3"})
        EXPECT_FALSE(glovesim::ParseFingerNumbers(bad, &fingers)) << bad;
}

TEST(GloveSimPoses, TimedStepsFollowEachOtherAndTheLastIsHeld) {
    // The steps start at 0, 2 and 5 s. A time on a boundary belongs to the step that begins there,
    // and after the last step's second has run out at 6 s its index stays 2.
    PosePlayer p(Script("flat:2,fist:3,thumb:1"));
    const struct {
        double t;
        int step;
    } times[] = {{0, 0}, {1.99, 0}, {2.0, 1}, {4.99, 1}, {5.0, 2}, {6.5, 2}, {600, 2}};
    for (const auto& c : times)
        EXPECT_EQ(p.StepAt(c.t), c.step) << "at " << c.t << " s";
}

TEST(GloveSimPoses, HeldPosesReadAsTheHandAndMovesAreGradual) {
    for (const int hand : {0, 1}) {
        SCOPED_TRACE(hand == 0 ? "right" : "left");
        PosePlayer p(Script("flat:2,fist:2,thumb", hand));
        uint32_t noise = 1;
        // Each call moves the noise on by one step of a wrapping generator. It starts from 1 for
        // either hand, so a failure repeats exactly.
        const auto at = [&](double t) { return p.At(t, noise = noise * 1664525u + 1013904223u); };
        for (double t = 0; t < 2; t += 0.05)
            ExpectPose(at(t), HandPose::Flat, hand, "flat");
        // Half-way through the move to the fist every finger is between the two poses.
        const glovesim::Sample mid = at(2 + PosePlayer::kMoveSeconds / 2);
        const glovesim::PoseReadings flat = glovesim::ReadingsOf(HandPose::Flat);
        const glovesim::PoseReadings fist = glovesim::ReadingsOf(HandPose::Fist);
        for (int a = 0; a < 5; ++a) {
            const int j = hand == 0 ? a : 4 - a;
            // Dividing by 2.0 keeps the half of an odd sum. The tolerance is 3 instead of the 2 of
            // a held pose, which leaves a count for rounding.
            EXPECT_NEAR(mid.finger[j], (flat.finger[a] + fist.finger[a]) / 2.0, 3) << a;
        }
        // The move takes up the first part of the fist's own two seconds, so the pose is held from
        // its end until 4 s. With a move of 2 s or more this loop would check nothing.
        for (double t = 2 + PosePlayer::kMoveSeconds; t < 4; t += 0.05)
            ExpectPose(at(t), HandPose::Fist, hand, "fist");
        ExpectPose(at(30), HandPose::ThumbAcross, hand, "thumb across, held for good");
        // The thumb is bent farther across the palm than in the fist, the fingers are open.
        EXPECT_GT(glovesim::ReadingsOf(HandPose::ThumbAcross).finger[0], fist.finger[0] + 100);
        EXPECT_LT(glovesim::ReadingsOf(HandPose::ThumbAcross).finger[1], fist.finger[1] - 400);
    }
}

TEST(GloveSimPoses, TheNextPoseRequestEndsAStepEarlyButNeverTheLast) {
    PosePlayer p(Script("flat,fist:10,thumb"));
    EXPECT_EQ(p.StepAt(100), 0) << "an untimed step waits for the request";
    p.Advance(100);
    EXPECT_EQ(p.StepAt(100), 1);
    // The move counts from the request at 100 s, and half a second later it must be over.
    ExpectPose(p.At(100.5, 7), HandPose::Fist, 0, "after the request");
    p.Advance(101); // ends the timed fist early
    // Left alone, the fist begun at 100 s would last until 110 s.
    EXPECT_EQ(p.StepAt(101), 2);
    p.Advance(102);
    EXPECT_EQ(p.StepAt(500), 2);
    ExpectPose(p.At(500, 9), HandPose::ThumbAcross, 0, "the last step");
}

TEST(GloveSimPoses, FaultyFingers) {
    PoseScript s = Script("flat:2,fist");
    // The index is zero-based, and for this right hand it counts from the thumb.
    s.faults[1] = FingerFault::Dead;
    s.faults[2] = FingerFault::Reversed;
    s.faults[3] = FingerFault::Noisy;
    PosePlayer p(s);
    // Finds the lowest and highest reading of finger `j` from t0 up to t1, every 2 ms. The noise
    // restarts at 5 in each call, so the ranges can be compared.
    const auto range = [&](int j, double t0, double t1, int* lo, int* hi) {
        *lo = 1023;
        *hi = 0;
        uint32_t noise = 5;
        for (double t = t0; t < t1; t += 0.002) {
            const int v = p.At(t, noise = noise * 1664525u + 1013904223u).finger[j];
            *lo = std::min(*lo, v);
            *hi = std::max(*hi, v);
        }
    };
    int flatLo, flatHi, fistLo, fistHi;
    range(1, 0, 2, &flatLo, &flatHi);
    // Starts a second into the fist, to leave out the move from flat.
    range(1, 3, 4, &fistLo, &fistHi);
    // Each sum is twice the middle of a range, so 4 allows the middle to shift by 2 counts: 498 to
    // 502 against 500 to 504 gives 1000 and 1004, which still passes.
    EXPECT_LE(std::abs((fistLo + fistHi) - (flatLo + flatHi)), 4) << "the dead finger moved";
    range(2, 0, 2, &flatLo, &flatHi);
    range(2, 3, 4, &fistLo, &fistHi);
    // Even the highest bent reading must lie more than 400 below the lowest flat one: with flatLo
    // at 800, 399 passes and 400 fails.
    EXPECT_LT(fistHi + 400, flatLo) << "the reversed finger must read lower bent";
    range(3, 0, 2, &flatLo, &flatHi);
    EXPECT_GE(flatHi - flatLo, 40) << "the noisy finger hardly jitters";
    // Finger 0 has no fault set, so this also shows that the faults stay with their own fingers.
    // Two counts either way make a spread of 4.
    range(0, 0, 2, &flatLo, &flatHi);
    EXPECT_LE(flatHi - flatLo, 4) << "a sound finger jitters by up to 2 counts";
}
