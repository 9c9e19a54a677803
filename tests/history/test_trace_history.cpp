// Glove histories: what is kept, where the stream breaks, and draining the gloves' streams.
#include "HistoryStore.h"
#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>

using namespace history;
using namespace historytest;

namespace {

// Checks the path of a sample from a glove's ring to its stored history. TraceHistory::Append
// turns a sample and an optional pose calibration into a point, refuses times that do not advance,
// marks breaks and discards old points by age and count. HistoryStore follows a SampleRing per
// glove id, and Drain moves what the rings hold into the matching histories, adding angles from
// the pose set by then and counting samples overwritten before they were read. Stored points are
// then inspected by index.
TEST(TraceHistory, KeepsEveryValueInChartOrder) {
    TraceHistory t;
    ASSERT_TRUE(t.Append(Steady(0, 10)));
    const HistoryPoint& p = t.At(0);
    EXPECT_EQ(p.timeNs, kStartNs);
    for (int c = 0; c < kDeg0; ++c)
        EXPECT_EQ(p.value[c], 10.0f + c) << "channel " << c;
    for (int c = kDeg0; c < kChannels; ++c)
        EXPECT_TRUE(std::isnan(p.value[c])) << "no pose calibration, no angle: channel " << c;
    EXPECT_FALSE(p.breakBefore);
}

// Fingers 100 counts flat and 700 bent, 90 degrees there; finger 3's readings too close for
// a line.
PoseCalibration TestPose() {
    PoseCalibration pose;
    pose.valid = true;
    for (int f = 0; f < 5; ++f) {
        pose.flat[f] = 100;
        pose.flexed[f] = 700;
        pose.flexedDeg[f] = 90;
    }
    pose.flexedDeg[0] = 60;
    pose.flexed[3] = 105;
    return pose;
}

GloveSample WithRaw(GloveSample s, const int (&raw)[5]) {
    std::copy(std::begin(raw), std::end(raw), s.fingerRaw);
    return s;
}

TEST(TraceHistory, AnglesOfEachRawReadingFromThePoseCalibration) {
    TraceHistory t;
    // Finger 0 gives (400 - 100) / 600 * 60 = 30. Finger 2 goes past the bent end, 840 / 600 * 90
    // = 126, and finger 4 lies below flat, -60 / 600 * 90 = -9.
    const int raw[5] = {400, 100, 940, 500, 40};
    ASSERT_TRUE(t.Append(WithRaw(Steady(0, 10), raw), TestPose()));
    const HistoryPoint& p = t.At(0);
    // Linear through 0 at flat and the bent angle at bent, beyond either end unclamped.
    const float want[5] = {30, 0, 126, NAN, -9};
    for (int f = 0; f < 5; ++f) {
        if (std::isnan(want[f]))
            EXPECT_TRUE(std::isnan(p.value[kDeg0 + f])) << "finger " << f;
        else
            EXPECT_FLOAT_EQ(p.value[kDeg0 + f], want[f]) << "finger " << f;
        EXPECT_EQ(p.value[kFinger0 + f], 10.0f + f) << "the percentages stay";
    }
}

// A still hand is one run of equal points, with or without angles; any change, or a break,
// starts a new run at that point.
TEST(TraceHistory, FlatSinceTheNewestRunOfEqualValues) {
    const struct {
        const char* what;
        bool withPose;
        std::vector<float> values; // a sample each, 576/s
        uint64_t skipBefore;       // a lost packet before this sample (0: none)
        int64_t flatSince;         // sample index
    } rows[] = {
        {"still, no angles", false, {5, 5, 5, 5}, 0, 0},
        {"still, with angles", true, {5, 5, 5, 5}, 0, 0},
        {"a change", false, {5, 5, 6, 6}, 0, 2},
        {"a change back", true, {5, 6, 5, 5}, 0, 2},
        {"the newest changed", false, {5, 5, 5, 7}, 0, 3},
        {"a break", false, {5, 5, 5, 5}, 2, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TraceHistory t;
        // Without a pose the angle channels are NaN, and with this one finger 3 still is. NaN
        // compares unequal to itself, so a plain == on the values would start a new run at every
        // sample.
        const PoseCalibration pose = r.withPose ? TestPose() : PoseCalibration();
        uint64_t seq = 0;
        for (std::size_t i = 0; i < r.values.size(); ++i) {
            if (r.skipBefore != 0 && i == r.skipBefore)
                ++seq;
            GloveSample s = Steady(seq++, r.values[i]);
            // Steady takes the time from seq, which runs one ahead after the skip. The time is set
            // again from i so that the break comes from the sequence alone and flatSince can be
            // turned into a time by its index.
            s.timeNs = kStartNs + static_cast<int64_t>(i) * kPeriodNs;
            ASSERT_TRUE(t.Append(s, pose));
        }
        EXPECT_EQ(t.FlatSinceNs(), kStartNs + r.flatSince * kPeriodNs);
    }
}

TEST(TraceHistory, BreaksWhereTheStreamBroke) {
    struct Case {
        const char* what;
        uint64_t seq;
        int64_t dtNs; // after the previous sample
        bool breaks;
    };
    // The rows build on one another in a single history, so seq and dtNs are judged against the
    // row before. Thus 4 after 2 is a loss, 0 after 4 a restart, and 1 after 0 is in order but 150
    // ms late, past a limit that lies between 90 and 150 ms.
    const Case cases[] = {
        {"next packet", 1, kPeriodNs, false},
        {"late but within the gap limit", 2, 90000000, false},
        {"one packet lost", 4, 2 * kPeriodNs, true},
        {"sequence restarted", 0, kPeriodNs, true},
        {"stopped then resumed", 1, 150000000, true},
        {"next packet again", 2, kPeriodNs, false},
    };
    TraceHistory t;
    int64_t time = kStartNs;
    t.Append(Sample(0, time, 0));
    for (const Case& c : cases) {
        time += c.dtNs;
        ASSERT_TRUE(t.Append(Sample(c.seq, time, 0))) << c.what;
        EXPECT_EQ(t.Newest().breakBefore, c.breaks) << c.what;
    }
    // The next sample is in order and one period later, so nothing but the mark can cause its
    // break.
    t.MarkBreak();
    time += kPeriodNs;
    t.Append(Sample(3, time, 0));
    EXPECT_TRUE(t.Newest().breakBefore) << "an explicit break applies to the next sample";
}

TEST(TraceHistory, DropsSamplesItCannotPlaceInTime) {
    TraceHistory t;
    t.Append(Steady(0));
    t.Append(Steady(1));
    EXPECT_FALSE(t.Append(Steady(1))) << "same time";
    EXPECT_FALSE(t.Append(Sample(2, kStartNs, 0))) << "older";
    EXPECT_EQ(t.Size(), 2u);
    EXPECT_EQ(t.Dropped(), 2u);
    EXPECT_TRUE(t.Append(Steady(2)));
    // The refused sample with seq 2 must not have moved the expected sequence on; otherwise the
    // accepted one with seq 2 would look like a restart.
    EXPECT_FALSE(t.Newest().breakBefore);
}

TEST(TraceHistory, KeepsTheLastMinuteAndFindsTimes) {
    TraceHistory t; // 60 s
    const uint64_t n = 70 * 576;
    for (uint64_t i = 0; i < n; ++i)
        t.Append(Steady(i, static_cast<float>(i)));
    const int64_t newest = t.Newest().timeNs;
    EXPECT_EQ(t.Newest().value[0], static_cast<float>(n - 1));
    EXPECT_GE(t.At(0).timeNs, newest - 60 * kSecondNs);
    EXPECT_LT(t.At(0).timeNs - kPeriodNs, newest - 60 * kSecondNs) << "nothing more is dropped";
    // 34,560 periods last 59,999,996,160 ns, just inside 60 s, so 34,561 points fit; one more
    // period would go over.
    EXPECT_EQ(t.Size(), 34561u) << "60 s at 576/s, both ends included";
    // LowerBound gives the first index whose time is not earlier than the one asked for. For the
    // newest point, one nanosecond later yields Size(), one past the end.
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{17000}, t.Size() - 1}) {
        EXPECT_EQ(t.LowerBound(t.At(k).timeNs), k);
        EXPECT_EQ(t.LowerBound(t.At(k).timeNs - 1), k);
        EXPECT_EQ(t.LowerBound(t.At(k).timeNs + 1), k + 1);
    }
    EXPECT_EQ(t.LowerBound(0), 0u);
}

TEST(TraceHistory, HoldsNoMoreThanItsCapWhateverTheTimes) {
    TraceHistory t(1000 * kSecondNs);
    const uint64_t n = TraceHistory::kMaxPoints + 100;
    for (uint64_t i = 0; i < n; ++i)
        t.Append(Sample(i, static_cast<int64_t>(i) + 1, 0)); // 1 ns apart: all "within a minute"
    EXPECT_EQ(t.Size(), TraceHistory::kMaxPoints);
    EXPECT_EQ(t.Newest().timeNs, static_cast<int64_t>(n));
    EXPECT_EQ(t.At(0).timeNs, static_cast<int64_t>(n - TraceHistory::kMaxPoints + 1));
}

TEST(HistoryStore, DrainsEveryGloveIntoItsOwnHistory) {
    auto left = std::make_shared<SampleRing>(64);
    auto right = std::make_shared<SampleRing>(64);
    for (uint64_t i = 0; i < 10; ++i)
        left->Publish(Steady(i, 1)); // before the store follows: still held, still taken
    HistoryStore store;
    store.Follow(7, left);
    store.Follow(3, right);
    for (uint64_t i = 10; i < 20; ++i)
        left->Publish(Steady(i, 1));
    for (uint64_t i = 0; i < 5; ++i)
        right->Publish(Steady(i, 2));
    EXPECT_EQ(store.Drain(), 25u);
    EXPECT_EQ(store.Drain(), 0u);
    EXPECT_EQ(store.Ids(), (std::vector<int>{3, 7}));
    ASSERT_NE(store.Find(7), nullptr);
    EXPECT_EQ(store.Find(7)->Size(), 20u);
    EXPECT_EQ(store.Find(3)->Size(), 5u);
    EXPECT_EQ(store.Find(3)->At(0).value[0], 2.0f);
    EXPECT_EQ(store.Find(99), nullptr);
    store.Forget(7);
    EXPECT_EQ(store.Find(7), nullptr);
    EXPECT_EQ(store.Ids(), (std::vector<int>{3}));
}

TEST(HistoryStore, AnglesFromThePoseSetBeforeTheirDrain) {
    auto ring = std::make_shared<SampleRing>(64);
    HistoryStore store;
    store.Follow(1, ring);
    store.SetPose(2, TestPose()); // a glove not followed: nothing to set
    const int raw[5] = {400, 400, 400, 400, 400};
    ring->Publish(WithRaw(Steady(0), raw));
    // Draining between the pose changes gives each sample its own calibration. Later SetPose calls
    // leave stored points as they are: point 0 stays without angles and point 1 keeps (400 - 100)
    // / 600 * 90 = 45.
    store.Drain();
    store.SetPose(1, TestPose());
    ring->Publish(WithRaw(Steady(1), raw));
    store.Drain();
    store.SetPose(1, PoseCalibration());
    ring->Publish(WithRaw(Steady(2), raw));
    store.Drain();
    const TraceHistory* t = store.Find(1);
    ASSERT_EQ(t->Size(), 3u);
    EXPECT_TRUE(std::isnan(t->At(0).value[kDeg0 + 1]));
    EXPECT_FLOAT_EQ(t->At(1).value[kDeg0 + 1], 45);
    EXPECT_FLOAT_EQ(t->At(1).value[kDeg0], 30) << "the thumb's own angle";
    EXPECT_TRUE(std::isnan(t->At(2).value[kDeg0 + 1])) << "the calibration taken away";
    EXPECT_EQ(store.Find(2), nullptr);
}

TEST(HistoryStore, OverrunAndNewLinkAreBreaks) {
    auto ring = std::make_shared<SampleRing>(16);
    HistoryStore store;
    store.Follow(1, ring);
    for (uint64_t i = 0; i < 4; ++i)
        ring->Publish(Steady(i));
    store.Drain();
    for (uint64_t i = 4; i < 40; ++i) // more than the ring holds between two drains
        ring->Publish(Steady(i));
    store.Drain();
    const TraceHistory* t = store.Find(1);
    EXPECT_GT(store.Lost(1), 0u);
    EXPECT_EQ(t->Size(), 4 + 40 - 4 - store.Lost(1));
    EXPECT_TRUE(t->At(4).breakBefore) << "the overwritten samples are a gap";
    EXPECT_EQ(t->Newest().timeNs, Steady(39).timeNs);

    // A new link for the same glove: the history continues, and does not join the two.
    auto relinked = std::make_shared<SampleRing>(16);
    store.Follow(1, relinked);
    EXPECT_EQ(store.Find(1), t) << "the history stays where it is";
    // Seq 40 and its time follow 39 without a gap, so the break comes from the change of ring
    // alone.
    relinked->Publish(Steady(40));
    store.Drain();
    EXPECT_TRUE(t->Newest().breakBefore);
    EXPECT_EQ(t->Newest().timeNs, Steady(40).timeNs);
}

TEST(HistoryStore, DrainsWhileTheSamplingThreadPublishes) {
    auto ring = std::make_shared<SampleRing>(1024);
    HistoryStore store;
    store.Follow(1, ring);
    const uint64_t n = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint64_t i = 0; i < n; ++i)
            ring->Publish(Steady(i, static_cast<float>(i % 100)));
        done = true;
    });
    while (!done)
        store.Drain();
    writer.join();
    // The writer may publish its last samples after the loop's final Drain has read the ring and
    // before done is seen, so one more drain is needed once it has joined.
    store.Drain();
    const TraceHistory* t = store.Find(1);
    // Nothing may vanish uncounted. The sum also needs the history to hold the whole run: 20,000
    // periods are about 34.7 s, and a much longer run could age points out.
    EXPECT_EQ(t->Size() + store.Lost(1), n);
    EXPECT_EQ(t->Newest().timeNs, Steady(n - 1).timeNs);
    for (std::size_t k = 1; k < t->Size(); ++k) {
        ASSERT_GT(t->At(k).timeNs, t->At(k - 1).timeNs);
        const bool jumped = t->At(k).timeNs != t->At(k - 1).timeNs + kPeriodNs;
        ASSERT_EQ(t->At(k).breakBefore, jumped) << k;
    }
}

} // namespace

namespace {

TEST(TraceHistory, NearestPointWithinReach) {
    TraceHistory t(1000);
    uint64_t seq = 0;
    for (int64_t time : {100, 110, 130})
        t.Append(Sample(seq++, time, static_cast<float>(time)));
    // A miss is reported as Size(), here 3, and 0 for an empty history. Reach is inclusive: 145 is
    // 15 away from 130, found with 15 and not with 10. The nearer neighbour wins, so 121 goes to
    // 130 (9 away) and not to 110 (11 away).
    const struct {
        int64_t at, reach;
        std::size_t expected; // 3: none
    } cases[] = {{100, 0, 0}, {104, 5, 0},  {106, 5, 1},  {121, 10, 2}, {119, 10, 1},
                 {50, 10, 3}, {145, 10, 3}, {145, 15, 2}, {0, 1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(t.Nearest(c.at, c.reach), c.expected) << c.at << " within " << c.reach;
    EXPECT_EQ(TraceHistory().Nearest(0, 1000), 0u) << "empty: none";
}

} // namespace
