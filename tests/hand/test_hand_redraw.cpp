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
    constexpr int64_t k60 = 16'666'666, k144 = 6'944'444;
    struct Case {
        int64_t drawCpuNs;
        int64_t periodNs;
        int64_t frames; // display frames from one picture to the next
    } cases[] = {
        {0, k60, 1},                          // nothing known yet: every frame
        {50'000, k60, 1},                     // a GPU: the display's pace
        {250'000, k60, 1},                    // llvmpipe at the pane's size
        {333'000, k60, 1},                    // just within the share at a frame each
        {340'000, k60, 2},                    // just over it: every other frame
        {800'000, k60, 3},                    // 20 pictures a second
        {5'000'000, k60, 6},                  // never fewer than 10 a second
        {250'000, k144, 2},                   // a faster display leaves less per frame
        {50'000, k144, 1},   {250'000, 0, 1}, // a display that does not say: 60 Hz
    };
    for (const Case& c : cases) {
        const int64_t period = c.periodNs > 0 ? c.periodNs : kDefaultPeriodNs;
        EXPECT_EQ(FrameIntervalNs(c.drawCpuNs, c.periodNs), c.frames * period - period / 2)
            << c.drawCpuNs << " ns at " << c.periodNs;
    }
    // Whatever the cost, frames at a steady pace draw every k-th one, k within the slowest
    // pace, and the pictures take at most the share unless held at that pace.
    for (int64_t period : {k60, k144, int64_t(1'000'000'000 / 30)})
        for (int64_t cost = 1000; cost <= 20'000'000; cost = cost * 3 / 2) {
            const int64_t interval = FrameIntervalNs(cost, period);
            const int64_t k = interval / period + 1;
            EXPECT_GT(interval, (k - 1) * period) << cost;
            EXPECT_LT(interval, k * period) << cost;
            EXPECT_LE(k * period, kMaxFrameNs) << cost << ": ten pictures a second";
            if (k * period + period <= kMaxFrameNs) {
                EXPECT_LE(double(cost) / double(k * period), kDrawShare + 1e-9) << cost;
            }
            if (k > 1) {
                EXPECT_GT(double(cost) / double((k - 1) * period), kDrawShare)
                    << cost << ": no slower than the share asks";
            }
        }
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
