// The line model against simulated lines whose send times are known (see LineScenario.h): how
// far the stamps lie from the true send times, that they grow by at least 1 µs, that none is
// later than the read that brought its packet, the packets counted lost, and the pauses seen.
#include "LineScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using linesim::Scenario;
using linesim::Span;

namespace {

constexpr int64_t kSecond = 1'000'000'000;

struct Case {
    Scenario scenario;
    int pauses;          // real pauses, each to be seen within 50 ms
    double maxUs;        // the largest distance allowed after the first second
    double maxSettledUs; // ... from 10 s on, and from 1 s after a pause on
};

Scenario Make(const char* name, double seconds) {
    Scenario s;
    s.name = name;
    s.seconds = seconds;
    return s;
}

// Where a bound is above 200 µs, the simulated line's 0-2 ms random delay, read once a drain
// period, leaves too few nearly undelayed arrivals for a tighter line in the time given: in the
// first seconds a slope fitted to few points can tilt the line, after a pause the new line has
// only its own points, and a clock 1.5 % off needs its slope found first.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({Make("steady, 0-2 ms latency", 60), 0, 200, 200});
    Scenario burst = Make("USB adapter: every 16 ms at once", 60);
    burst.burstNs = 16'000'000;
    cases.push_back({burst, 0, 200, 200});
    Scenario stall = Make("reader stalls 400 ms, then the backlog", 20);
    stall.stalls = {{5, 0.4}, {12.3, 0.4}};
    cases.push_back({stall, 0, 800, 200});
    Scenario pause = Make("glove pauses 300 ms, then resumes", 20);
    pause.pauses = {{5, 0.3}, {12, 0.3}};
    cases.push_back({pause, 2, 800, 200});
    // Every case but the first two loses nothing: the lost count is checked against the line.
    Scenario damaged = Make("one damaged packet", 20);
    damaged.damaged = {7.001};
    cases.push_back({damaged, 0, 800, 200});
    Scenario bursty = Make("damaged packets in USB bursts", 20);
    bursty.burstNs = 16'000'000;
    bursty.damaged = {3.0, 3.5, 9.25};
    cases.push_back({bursty, 0, 200, 200});
    Scenario dropped = Make("driver drops 3 packets and a cut one", 20);
    dropped.dropped = {{6.0, 3 * LineModel::kNominalIntervalNs / 1e9}};
    // Until six reads after the cut show how many packets went missing, the stamps run early
    // by those packets' time.
    cases.push_back({dropped, 0, 3 * LineModel::kNominalIntervalNs / 1e3 + 200, 200});
    Scenario lostLong = Make("a cable glitch loses 200 ms", 20);
    lostLong.dropped = {{8.0, 0.2}};
    cases.push_back({lostLong, 0, 800, 200});
    Scenario fast = Make("glove clock 1.5 % fast, 10 minutes", 600);
    fast.clockError = -0.015;
    cases.push_back({fast, 0, 800, 650});
    // A glove that paces itself slower than the line (the virtual glove's --rate 100) gets a
    // line of its own interval, at first from the 50 packets of half a second.
    Scenario paced = Make("a glove sending 100 packets/s", 20);
    paced.clockError = 576.0 / 100 - 1;
    cases.push_back({paced, 0, 3000, 200});
    Scenario slow = Make("glove clock 1.5 % slow, 10 minutes", 600);
    slow.clockError = 0.015;
    cases.push_back({slow, 0, 800, 650});
    return cases;
}

} // namespace

TEST(LineModel, StampsLieOnTheGlovesLineWhateverTheReaderAndTheLineDo) {
    for (Case c : Cases())
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            c.scenario.seed = seed;
            SCOPED_TRACE(std::string(c.scenario.name) + ", seed " + std::to_string(seed));
            LineModel model;
            uint64_t lost = 0;
            const auto run = linesim::Run(c.scenario, model, &lost);
            ASSERT_FALSE(run.empty());
            const auto f = linesim::Measure(c.scenario, run, kSecond, 50'000'000);
            const auto settled = linesim::Measure(c.scenario, run, 10 * kSecond, kSecond);
            std::printf("%-40s seed %u: max %6.1f us, rms %6.1f us; settled max %6.1f us\n",
                        c.scenario.name, seed, f.maxErrorNs / 1e3, f.rmsErrorNs / 1e3,
                        settled.maxErrorNs / 1e3);
            EXPECT_LE(f.maxErrorNs, c.maxUs * 1e3);
            EXPECT_LE(settled.maxErrorNs, c.maxSettledUs * 1e3);
            EXPECT_GE(f.minStepNs, 1000);
            EXPECT_TRUE(f.causal);
            EXPECT_EQ(f.lost, lost);
            EXPECT_EQ(model.Lost(), lost);
            ASSERT_EQ(f.newLines, c.pauses);
            // Each pause is seen at the first packet after it.
            std::size_t pause = 0;
            for (std::size_t i = 1; i < run.size(); ++i)
                if (run[i].time.newLine) {
                    ASSERT_LT(pause, c.scenario.pauses.size());
                    const int64_t resumed =
                        c.scenario.startNs +
                        static_cast<int64_t>(
                            (c.scenario.pauses[pause].atS + c.scenario.pauses[pause].forS) * 1e9);
                    EXPECT_GE(run[i].sentNs, resumed);
                    EXPECT_LT(run[i - 1].sentNs, resumed);
                    ++pause;
                }
        }
}

TEST(LineModel, LossesAreTimedBetweenTheStampsAroundThem) {
    Scenario s = Make("losses", 10);
    s.damaged = {2.0};
    s.dropped = {{5.0, 0.05}};
    LineModel model;
    const auto run = linesim::Run(s, model);
    int losses = 0;
    for (std::size_t i = 1; i < run.size(); ++i) {
        const PacketTime& t = run[i].time;
        if (t.lost == 0)
            continue;
        ++losses;
        SCOPED_TRACE(i);
        // The first missing packet was due after the last one received before the gap.
        int64_t before = 0;
        for (std::size_t j = i; j-- > 0;)
            if (run[j].sentNs < t.lostFromNs + 1'000'000) {
                before = run[j].time.timeNs;
                break;
            }
        EXPECT_GT(t.lostFromNs, before);
        EXPECT_LT(t.lostFromNs, t.timeNs);
    }
    EXPECT_EQ(losses, 2);
}

TEST(LineModel, TwoGlovesInterleaveByTheirSendTimes) {
    Scenario a = Make("glove 1", 30);
    Scenario b = Make("glove 2", 30);
    b.startNs += 700'000; // out of phase with glove 1
    b.clockError = 1e-4;  // and a little slower
    b.seed = 7;
    LineModel ma, mb;
    const auto ra = linesim::Run(a, ma);
    const auto rb = linesim::Run(b, mb);
    struct Row {
        int64_t stamp, sent;
    };
    std::vector<Row> rows;
    for (const auto* run : {&ra, &rb})
        for (const auto& s : *run)
            if (s.sentNs >= a.startNs + kSecond)
                rows.push_back({s.time.timeNs, s.sentNs});
    std::sort(rows.begin(), rows.end(),
              [](const Row& x, const Row& y) { return x.stamp < y.stamp; });
    // In stamp order the send times grow, except for packets sent closer together than the
    // stamps' accuracy.
    int64_t latestSent = 0;
    int outOfOrder = 0;
    for (const Row& r : rows) {
        if (r.sent < latestSent - 400'000)
            ++outOfOrder;
        latestSent = std::max(latestSent, r.sent);
    }
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_GT(rows.size(), 2 * 28 * 576u);
}
