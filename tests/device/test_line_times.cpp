// Receive times end to end: the virtual glove sends on a fixed schedule over a pseudo-terminal,
// the sampling thread reads through the port and stamps each packet on the glove's line; the
// reader is held up for 400 ms on the way (longer than the tty shows bytes for), and a glove
// that really pauses starts a new line.
#include "DeviceTestSupport.h"
#include "GloveSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace devtest;

namespace {

constexpr double kInterval = 1e9 / 576;

struct Streamed {
    std::vector<GloveSample> samples;
    std::vector<int64_t> seenNs; // when the sampling thread had published each one
    int64_t scheduleNs = 0;
};

// Streams `count` packets of a glove on schedule to a sampled link; the sampling thread stops
// for `holdMs` after packet `holdAt`.
Streamed Stream(glovesim::SimOptions options, uint64_t holdAt, int holdMs) {
    ScopedWinDir winDir;
    FrameStandIn frame;
    glovesim::GloveSimulator sim(options, PortLinkPath(7), [](const std::string&) {});
    EXPECT_TRUE(sim.Start()) << sim.Error();
    std::atomic<bool> stop{false};
    std::thread glove([&] { sim.Run(stop); });

    Streamed out;
    out.seenNs.assign(options.count, 0);
    std::atomic<uint64_t> published{0};
    frame.events->onDisplayValues = [&] { // on the sampling thread, after each packet
        const uint64_t k = published++;
        if (k < out.seenNs.size())
            out.seenNs[k] = SteadyNowNs();
        if (k == holdAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    };
    SampledGlove sampled(7);
    sampled.link = std::make_shared<GloveLink>(sampled.glove, frame.events);
    sampled.link->SetOnDisplay(true);
    EXPECT_TRUE(sampled.Start(frame, {500, 100}));
    const bool all = WaitUntil([&] { return sampled.Stats().packets >= options.count; }, 30000);
    EXPECT_TRUE(all) << sampled.Stats().packets << " of " << options.count << " packets";
    sampled.Stop();
    stop = true;
    glove.join();
    SampleCursor cursor(sampled.link->Stream(), false);
    out.samples.resize(options.count);
    out.samples.resize(cursor.Read(out.samples.data(), out.samples.size()));
    out.scheduleNs = sim.ScheduleStartNs();
    EXPECT_EQ(sampled.Stats().lostOnLine, 0u);
    return out;
}

} // namespace

TEST(LineTimes, AReaderHeldUpLeavesEveryPacketOnItsScheduledTime) {
    glovesim::SimOptions options;
    options.keepSchedule = true;
    options.count = 5 * 576;
    const Streamed s = Stream(options, 1500, 400);
    ASSERT_EQ(s.samples.size(), options.count);
    double worst = 0;
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        SCOPED_TRACE(i);
        const GloveSample& g = s.samples[i];
        ASSERT_EQ(g.seq, i);
        EXPECT_LE(g.timeNs, s.seenNs[i]) << "stamped later than it was published";
        if (i > 0) {
            EXPECT_GE(g.timeNs - s.samples[i - 1].timeNs, 1000);
        }
        const double due = static_cast<double>(s.scheduleNs) + static_cast<double>(i) * kInterval;
        if (due - static_cast<double>(s.scheduleNs) >= 1e9)
            worst = std::max(worst, std::fabs(static_cast<double>(g.timeNs) - due));
    }
    // The glove sends each packet at its time or a little later (the simulator is a process
    // like any other): the line under the arrivals lies within a few milliseconds of the
    // schedule even on a busy machine, where a stamp taken at the read would be off by up to
    // the 400 ms the reader was held.
    EXPECT_LT(worst, 3e6);
}

TEST(LineTimes, AGloveThatPausesStartsANewLineAtItsFirstPacketBack) {
    glovesim::SimOptions options;
    options.keepSchedule = true;
    options.count = 3 * 576;
    options.pauseAfter = 1000;
    options.pauseMs = 300;
    const Streamed s = Stream(options, options.count, 0);
    ASSERT_EQ(s.samples.size(), options.count);
    for (std::size_t i = 1; i < s.samples.size(); ++i) {
        SCOPED_TRACE(i);
        const double due = static_cast<double>(s.scheduleNs) + static_cast<double>(i) * kInterval +
                           (i >= options.pauseAfter ? 300e6 : 0);
        if (i > 700) { // the line is settled; just after the pause too
            EXPECT_LT(std::fabs(static_cast<double>(s.samples[i].timeNs) - due), 3e6);
        }
        const int64_t step = s.samples[i].timeNs - s.samples[i - 1].timeNs;
        if (i == options.pauseAfter)
            EXPECT_GT(step, 290'000'000) << "the pause is not where it happened";
        else
            EXPECT_LT(step, 20'000'000);
    }
}
