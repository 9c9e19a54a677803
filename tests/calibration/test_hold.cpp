// The pose-holding rule over synthetic streams: what counts as a hand held still, and what the
// rule reports about the held readings.
#include "Hold.h"
#include "SyntheticStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const Fingers kFlat = {220, 180, 200, 190, 210};
const Fingers kQuiet = {1, 1, 1, 1, 1};

enum class Expect { Always, Never, Mostly };

// Feeds the stream into a tracker and judges every reading from one window after the start on:
// the share of them at which the hand counts as still.
double StillShare(const std::vector<GloveSample>& samples, const calib::HoldRule& rule = {}) {
    calib::HoldTracker tracker(rule);
    int judged = 0, still = 0;
    for (const GloveSample& s : samples) {
        tracker.Add(s);
        if (s.timeNs - samples.front().timeNs < rule.windowNs)
            continue;
        ++judged;
        still += tracker.State().still;
    }
    EXPECT_GT(judged, 0);
    return judged ? double(still) / judged : 0;
}

TEST(HoldRuleTest, StreamsThatHoldAndStreamsThatDoNot) {
    struct Case {
        const char* name;
        std::function<void(SyntheticStream&)> make;
        Expect expect;
    } cases[] = {
        {"steady", [](SyntheticStream& s) { s.Hold(kFlat, 3); }, Expect::Always},
        {"dead sensor at the rail",
         [](SyntheticStream& s) {
             s.Hold({0, 1023, 0, 1023, 0}, 3, {0, 0, 0, 0, 0});
         },
         Expect::Always},
        {"slow drift, 4 counts a second",
         [](SyntheticStream& s) {
             s.Move(kFlat, {232, 180, 200, 190, 210}, 3);
         },
         Expect::Always},
        {"drift, 20 counts a second",
         [](SyntheticStream& s) {
             s.Move(kFlat, {280, 180, 200, 190, 210}, 3);
         },
         Expect::Never},
        {"drift on the little finger only",
         [](SyntheticStream& s) {
             s.Move(kFlat, {220, 180, 200, 190, 270}, 3);
         },
         Expect::Never},
        {"noisy sensor, jitter 25 counts",
         [](SyntheticStream& s) {
             s.Hold(kFlat, 3, {1, 25, 1, 1, 1});
         },
         Expect::Mostly},
        {"tremor, 3 Hz swing of 30 counts",
         [](SyntheticStream& s) {
             for (int k = 0; k < 9; ++k)
                 s.Move(kFlat, {250, 210, 230, 220, 240}, 1.0 / 6)
                     .Move({250, 210, 230, 220, 240}, kFlat, 1.0 / 6);
         },
         Expect::Never},
        {"a closing hand",
         [](SyntheticStream& s) {
             s.Move(kFlat, {600, 700, 720, 690, 650}, 3);
         },
         Expect::Never},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SyntheticStream stream(seed);
            c.make(stream);
            const double share = StillShare(stream.Samples());
            switch (c.expect) {
            case Expect::Always:
                EXPECT_EQ(1.0, share) << c.name << ", seed " << seed;
                break;
            case Expect::Never:
                EXPECT_EQ(0.0, share) << c.name << ", seed " << seed;
                break;
            case Expect::Mostly:
                EXPECT_GE(share, 0.9) << c.name << ", seed " << seed;
                break;
            }
        }
    }
}

// The state at the end of a stream: how much of the window held, and what the held part read.
TEST(HoldRuleTest, ProgressGapsAndGlitches) {
    struct Case {
        const char* name;
        std::function<void(SyntheticStream&)> make;
        bool still;
        double progressMin, progressMax;
    } cases[] = {
        // Progress counts towards the 0.95 s the rule asks for.
        {"half a second of readings", [](SyntheticStream& s) { s.Hold(kFlat, 0.5); }, false, 0.52,
         0.53},
        {"closed, then held for 0.6 s",
         [](SyntheticStream& s) {
             s.Move(kFlat, {600, 700, 720, 690, 650}, 0.5).Hold({600, 700, 720, 690, 650}, 0.6);
         },
         false, 0.62, 0.64},
        {"a 0.3 s gap in the stream",
         [](SyntheticStream& s) { s.Hold(kFlat, 1).Gap(0.3).Hold(kFlat, 0.35); }, false, 0.36,
         0.37},
        {"0.94 s of readings", [](SyntheticStream& s) { s.Hold(kFlat, 0.94); }, false, 0.98, 0.99},
        {"0.96 s of readings", [](SyntheticStream& s) { s.Hold(kFlat, 0.96); }, true, 1, 1},
        {"held for 1.2 s after a gap",
         [](SyntheticStream& s) { s.Hold(kFlat, 1).Gap(0.3).Hold(kFlat, 1.2); }, true, 1, 1},
        {"a single-reading spike of 300 counts",
         [](SyntheticStream& s) { s.Hold(kFlat, 0.6).Spike(kFlat, 2, 500).Hold(kFlat, 0.6); }, true,
         1, 1},
    };
    for (const Case& c : cases) {
        SyntheticStream stream;
        c.make(stream);
        const auto& samples = stream.Samples();
        const calib::HoldState state = calib::EvaluateHold(samples.data(), samples.size());
        EXPECT_EQ(c.still, state.still) << c.name;
        EXPECT_GE(state.progress, c.progressMin) << c.name;
        EXPECT_LE(state.progress, c.progressMax) << c.name;
    }
}

TEST(HoldRuleTest, HeldReadingsGiveMeanAndJitterPerFinger) {
    SyntheticStream stream(7);
    // The first second is a move the window no longer holds.
    stream.Move({0, 0, 0, 0, 0}, kFlat, 1).Hold(kFlat, 1.0, {0.5, 2, 4, 8, 16});
    calib::HoldTracker tracker;
    for (const GloveSample& s : stream.Samples())
        tracker.Add(s);
    const calib::HoldState state = tracker.State();
    ASSERT_TRUE(state.still);
    EXPECT_NEAR(576, state.stats.count, 1);
    const double sigma[] = {0.5, 2, 4, 8, 16};
    for (int j = 0; j < 5; ++j) {
        EXPECT_NEAR(kFlat[j], state.stats.mean[j], 0.2 + sigma[j] / 10) << j;
        // Rounding to whole counts adds 1/12 of a count's variance.
        const double expected = std::sqrt(sigma[j] * sigma[j] + 1.0 / 12);
        EXPECT_NEAR(expected, state.stats.noise[j], 0.1 * expected) << j;
        EXPECT_LT(state.spread[j], state.limit[j]) << j;
    }
    EXPECT_EQ(8, state.limit[0]);
    EXPECT_GT(state.limit[4], 8); // the noisiest finger is allowed more
}

TEST(HoldRuleTest, TrackerKeepsOneWindowAndRestartsOnAnOlderReading) {
    SyntheticStream stream;
    stream.Hold(kFlat, 2);
    calib::HoldTracker tracker;
    for (const GloveSample& s : stream.Samples())
        tracker.Add(s);
    EXPECT_TRUE(tracker.State().still);
    EXPECT_NEAR(576, tracker.State().stats.count, 1); // one second, not two
    GloveSample older = stream.Samples().front();
    tracker.Add(older);
    // One reading is no block: nothing held, nothing measured.
    EXPECT_FALSE(tracker.State().still);
    EXPECT_EQ(0, tracker.State().progress);
    EXPECT_EQ(0, tracker.State().stats.count);
}

} // namespace
