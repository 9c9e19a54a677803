// The display clock's bookkeeping without windows: which views draw at a tick for which
// changes, what a still hand costs, when the clock may rest, and when slow jobs run.
#include "FrameSchedule.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using display::FrameSchedule;
using display::SlowJobs;

namespace {

// Three views as the frame has them (finger panel, acceleration panel, History charts): each
// answers its check from what changed, and counts how often it was asked.
struct Views {
    FrameSchedule schedule;
    std::array<int, 3> id{};
    std::array<bool, 3> changed{};
    std::array<bool, 3> live{true, true, true};
    std::array<int, 3> asked{};
    Views() {
        for (int v = 0; v < 3; ++v)
            id[v] = schedule.Join([this, v] {
                ++asked[v];
                return changed[v];
            });
    }
    // The views (0..2) due at a tick.
    std::vector<int> Tick() {
        std::vector<int> due;
        for (const int d : schedule.Due([this](int view) { return live[Index(view)]; }))
            due.push_back(Index(d));
        return due;
    }
    int Index(int view) const {
        for (int v = 0; v < 3; ++v)
            if (id[v] == view)
                return v;
        return -1;
    }
};

TEST(FrameScheduleTest, ViewsDrawForWhatChangedForThemAndAStillHandDrawsNothing) {
    const struct Row {
        const char* what;
        std::array<bool, 3> changed;
        std::array<int, 3> marks; // refresh requests since the tick before
        std::array<bool, 3> live;
        std::vector<int> due;
    } rows[] = {
        {"a still hand", {false, false, false}, {0, 0, 0}, {true, true, true}, {}},
        {"the hand moves", {true, true, true}, {0, 0, 0}, {true, true, true}, {0, 1, 2}},
        {"only the fingers move", {true, false, true}, {0, 0, 0}, {true, true, true}, {0, 2}},
        {"time alone moves the charts", {false, false, true}, {0, 0, 0}, {true, true, true}, {2}},
        {"a refresh request, nothing new",
         {false, false, false},
         {1, 0, 0},
         {true, true, true},
         {0}},
        {"many requests draw once", {false, true, false}, {5, 5, 0}, {true, true, true}, {0, 1}},
        {"a hidden pane is not drawn", {true, true, true}, {0, 0, 3}, {true, true, false}, {0, 1}},
        {"nothing on screen", {true, true, true}, {1, 1, 1}, {false, false, false}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Views v;
        v.changed = r.changed;
        v.live = r.live;
        for (int view = 0; view < 3; ++view)
            for (int m = 0; m < r.marks[view]; ++m)
                v.schedule.Mark(v.id[view]);
        EXPECT_EQ(v.Tick(), r.due);
        for (int view = 0; view < 3; ++view) {
            // One check per view on screen and tick: the whole cost of a still hand.
            EXPECT_EQ(v.asked[view], r.live[view] ? 1 : 0) << "view " << view;
            EXPECT_FALSE(v.schedule.Marked(v.id[view])) << "view " << view;
        }
        // Nothing new at the next tick: nothing draws again.
        v.changed = {false, false, false};
        v.live = {true, true, true};
        EXPECT_EQ(v.Tick(), std::vector<int>{});
    }
}

TEST(FrameScheduleTest, RestsAfterQuietTicksAndWakesForMarksViewsAndValues) {
    Views v;
    for (int t = 1; t < FrameSchedule::kQuietTicks; ++t) {
        v.Tick();
        EXPECT_FALSE(v.schedule.Quiet()) << "tick " << t;
    }
    v.Tick();
    EXPECT_TRUE(v.schedule.Quiet());
    const struct {
        const char* what;
        void (*wake)(Views&);
    } wakes[] = {
        {"a refresh request", [](Views& w) { w.schedule.Mark(w.id[1]); }},
        {"a view that changed", [](Views& w) { w.changed[2] = true; }},
        {"new values", [](Views& w) { w.schedule.Wake(); }},
        {"a view joining", [](Views& w) { w.schedule.Join([] { return false; }); }},
    };
    for (const auto& w : wakes) {
        SCOPED_TRACE(w.what);
        // The first tick may still draw what the row before woke.
        for (int t = 0; t <= FrameSchedule::kQuietTicks; ++t)
            v.Tick();
        ASSERT_TRUE(v.schedule.Quiet());
        w.wake(v);
        if (v.changed[2])
            v.Tick(); // the change is found by the tick's check
        EXPECT_FALSE(v.schedule.Quiet());
        v.changed = {false, false, false};
    }
}

TEST(FrameScheduleTest, AViewMayLeaveDuringATick) {
    FrameSchedule schedule;
    int second = 0;
    std::vector<std::string> asked;
    const int first = schedule.Join([&] {
        asked.push_back("first");
        schedule.Leave(second); // the view after it goes
        schedule.Leave(1);      // and it leaves itself
        return true;
    });
    second = schedule.Join([&] {
        asked.push_back("second");
        return true;
    });
    const int third = schedule.Join([&] {
        asked.push_back("third");
        return true;
    });
    EXPECT_EQ(schedule.Due(), (std::vector<int>{first, third}));
    EXPECT_EQ(asked, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(schedule.Size(), 1u);
    schedule.Mark(second); // an id that left: nothing happens
    EXPECT_EQ(schedule.Due(), std::vector<int>{third});
}

TEST(SlowJobsTest, EachJobRunsAtItsPaceFromWhateverTicksComeAndMakesUpNoMissedRuns) {
    constexpr int64_t kMs = 1'000'000;
    SlowJobs jobs;
    std::vector<std::string> ran;
    jobs.Add(
        250 * kMs, [&] { ran.push_back("recorder"); }, 0);
    const int status = jobs.Add(
        500 * kMs, [&] { ran.push_back("status"); }, 0);
    EXPECT_EQ(jobs.NextDueNs(), 250 * kMs);
    const struct {
        int64_t atMs;
        std::vector<std::string> ran;
    } ticks[] = {
        {16, {}},                       // display ticks before anything is due
        {249, {}},                      //
        {266, {"recorder"}},            // the first tick after it is due
        {400, {}},                      //
        {500, {"recorder", "status"}},  // both due: in the order they were added
        {2000, {"recorder", "status"}}, // held up 1.5 s: once each, not three times
        {2100, {}},                     // and then a period after that run
        {2250, {"recorder"}},           //
    };
    for (const auto& t : ticks) {
        ran.clear();
        jobs.RunDue(t.atMs * kMs);
        EXPECT_EQ(ran, t.ran) << "at " << t.atMs << " ms";
    }
    jobs.Remove(status);
    ran.clear();
    jobs.RunDue(10'000 * kMs);
    EXPECT_EQ(ran, std::vector<std::string>{"recorder"});
    // A job that stops itself while it runs.
    int self = 0;
    self = jobs.Add(
        100 * kMs, [&] { jobs.Remove(self); }, 10'000 * kMs);
    jobs.RunDue(10'100 * kMs);
    ran.clear();
    jobs.RunDue(20'000 * kMs);
    EXPECT_EQ(ran, std::vector<std::string>{"recorder"});
    EXPECT_EQ(jobs.NextDueNs(), 20'250 * kMs);
}

} // namespace
