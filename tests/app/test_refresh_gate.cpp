// The pacing of display refreshes: one waits at a time, the next comes in with the paint the
// last one asked for, and a paint that never comes holds nothing back for long.
#include "RefreshGate.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct FakeClock {
    std::atomic<int64_t> ns{1'000'000'000};
    RefreshGate Gate() {
        return RefreshGate([this] { return ns.load(); });
    }
};

TEST(RefreshGateTest, NextRefreshWaitsForThePaintTheLastOneAskedFor) {
    FakeClock clock;
    RefreshGate gate = clock.Gate();
    ASSERT_TRUE(gate.Request());
    EXPECT_FALSE(gate.Request()) << "one already queued";
    gate.Handled(true);
    EXPECT_FALSE(gate.Request()) << "its paint has not come";
    gate.Painted();
    EXPECT_TRUE(gate.Request());
    gate.Handled(false);
    EXPECT_FALSE(gate.Waiting()) << "nothing to paint: the next sample is taken at once";
    EXPECT_TRUE(gate.Request());
}

TEST(RefreshGateTest, APaintThatNeverComesHoldsTheNextBackOnlyForAWhile) {
    FakeClock clock;
    RefreshGate gate = clock.Gate();
    ASSERT_TRUE(gate.Request());
    gate.Handled(true);
    clock.ns += RefreshGate::kPatienceNs;
    EXPECT_FALSE(gate.Request()) << "not yet past the patience";
    clock.ns += 1;
    EXPECT_TRUE(gate.Request());
    EXPECT_FALSE(gate.Request()) << "the late refresh starts a new wait";
    clock.ns += RefreshGate::kPatienceNs + 1;
    EXPECT_TRUE(gate.Request());
}

TEST(RefreshGateTest, OfManySamplingThreadsOnlyOneQueuesARefresh) {
    for (const int64_t step : {int64_t(0), RefreshGate::kPatienceNs + 1}) {
        FakeClock clock;
        RefreshGate gate = clock.Gate();
        if (step) { // the threads race for the late refresh of a waiting one
            ASSERT_TRUE(gate.Request());
            clock.ns += step;
        }
        std::atomic<int> queued{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 1000; ++i)
                    if (gate.Request())
                        ++queued;
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(queued.load(), 1) << "step " << step;
    }
}

} // namespace
