#include "HandRedraw.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hand;

namespace {
HandPicture Shown() {
    HandPicture p;
    p.hands.resize(1);
    p.hands[0].fingerDeg[1] = 40;
    p.hands[0].rollDeg = 10;
    p.w = 400;
    p.h = 300;
    p.header = "g1 · Right hand · COM3";
    return p;
}
} // namespace

TEST(HandRedraw, WhatChangesThePicture) {
    struct Case {
        const char* what;
        std::function<void(HandPicture&)> change;
        bool draws;
    };
    const Case cases[] = {
        {"nothing", [](HandPicture&) {}, false},
        {"a finger trembles below what shows",
         [](HandPicture& p) { p.hands[0].fingerDeg[1] += 0.2; }, false},
        {"a finger moves", [](HandPicture& p) { p.hands[0].fingerDeg[1] -= kVisibleDeg; }, true},
        {"the thumb moves", [](HandPicture& p) { p.hands[0].fingerDeg[0] = 1; }, true},
        {"roll", [](HandPicture& p) { p.hands[0].rollDeg += 0.3; }, true},
        {"pitch", [](HandPicture& p) { p.hands[0].pitchDeg -= 0.3; }, true},
        {"the other hand", [](HandPicture& p) { p.hands[0].left = true; }, true},
        {"a second hand", [](HandPicture& p) { p.hands.push_back(p.hands[0]); }, true},
        {"no glove", [](HandPicture& p) { p.hands.clear(); }, true},
        {"the view turned", [](HandPicture& p) { p.view.yawDeg += 1; }, true},
        {"zoomed", [](HandPicture& p) { p.view.zoom = 1.15; }, true},
        {"resized", [](HandPicture& p) { p.h += 1; }, true},
        {"raw", [](HandPicture& p) { p.bend = Bend::Raw; }, true},
        {"went stale", [](HandPicture& p) { p.reason = "no data for 2 s"; }, true},
        {"another glove's name", [](HandPicture& p) { p.header = "g2"; }, true},
    };
    for (const Case& c : cases) {
        HandPicture now = Shown();
        c.change(now);
        EXPECT_EQ(NeedsDraw(Shown(), now), c.draws) << c.what;
    }
}

TEST(HandRedraw, SlowDriftIsDrawnOnceItAddsUp) {
    // Compared with the picture drawn, not with the last reading: a finger creeping by less
    // than the step each time is drawn once it has moved far enough.
    const HandPicture drawn = Shown();
    HandPicture now = drawn;
    int steps = 0;
    while (!NeedsDraw(drawn, now) && steps < 100) {
        now.hands[0].fingerDeg[3] += 0.1;
        ++steps;
    }
    EXPECT_EQ(steps, 3);
}

TEST(HandRedraw, DearPicturesAreDrawnLessOften) {
    struct Case {
        int64_t drawCpuNs;
        int64_t intervalNs;
    } cases[] = {
        {0, kMinFrameNs},         // nothing known yet: a display frame
        {50'000, kMinFrameNs},    // a GPU: the display's pace
        {120'000, kMinFrameNs},   // just within the share at a frame each
        {500'000, 50'000'000},    // software: 20 pictures a second
        {800'000, 80'000'000},    // 12.5 a second
        {5'000'000, kMaxFrameNs}, // never fewer than 10 a second
    };
    for (const Case& c : cases)
        EXPECT_NEAR(double(FrameIntervalNs(c.drawCpuNs)), double(c.intervalNs), 1.0) << c.drawCpuNs;
    // The share holds up to the slowest pace: pictures at that pace take at most kDrawShare.
    for (int64_t cost = 1000; cost <= int64_t(kMaxFrameNs * kDrawShare); cost *= 3)
        EXPECT_LE(double(cost) / FrameIntervalNs(cost), kDrawShare + 1e-9) << cost;
}

TEST(HandRedraw, AverageCostFollowsSlowly) {
    EXPECT_EQ(AverageCost(0, 800), 800); // the first picture sets it
    int64_t average = 800;
    average = AverageCost(average, 1600);
    EXPECT_EQ(average, 900); // one eighth of the way
    for (int i = 0; i < 100; ++i)
        average = AverageCost(average, 1600);
    EXPECT_NEAR(double(average), 1600, 10);
}
