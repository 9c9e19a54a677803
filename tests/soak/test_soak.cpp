// Soak: eight gloves stream at the line rate for SOAK_SECONDS (default 60). Every packet a
// glove sends must be decoded exactly (compared with the threads' counters and the values),
// memory must stay flat, and gloves whose cable is pulled must come back and keep streaming.
#include "DeviceTestSupport.h"
#include "GloveSimulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

namespace {
constexpr int kGloves = 8;
constexpr double kLineRate = 576; // 20-byte packets at 115200 baud 8N1
constexpr int kFirstPort = 40;

int SoakSeconds() {
    const char* s = std::getenv("SOAK_SECONDS");
    const int v = s ? std::atoi(s) : 0;
    return v > 0 ? v : 60;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

glovesim::Sample FixedSample(int i) {
    glovesim::Sample s;
    for (int f = 0; f < 5; ++f)
        s.finger[f] = 100 + 150 * f + 10 * i;
    s.acc[0] = -30000 + 7000 * i;
    s.acc[1] = 2000 * i - 9000;
    s.acc[2] = 16384;
    return s;
}

// What a record that has seen at least ten packets of `s` holds.
GloveValues Expected(const glovesim::Sample& s) {
    DataGlove g;
    const devtest::Payload p = devtest::PayloadOf(s);
    for (int k = 0; k < 10; ++k)
        g.Decode(p.data());
    return g.Snapshot();
}

bool SameValues(const GloveValues& a, const GloveValues& b) {
    for (int f = 0; f < 5; ++f)
        if (a.percent[f] != b.percent[f])
            return false;
    return a.roll == b.roll && a.pitch == b.pitch && a.acc[0] == b.acc[0] && a.acc[1] == b.acc[1] &&
           a.acc[2] == b.acc[2];
}

struct Lane {
    std::unique_ptr<glovesim::GloveSimulator> sim;
    std::unique_ptr<devtest::SampledGlove> glove;
    std::thread runner;
    GloveValues expected;
    bool pulled = false;
    int badSnapshots = 0;
    // The thread's counters, read once the line is quiet (the thread is deleted on stop).
    uint64_t decoded = 0, discarded = 0, reconnects = 0;
};
} // namespace

TEST(Soak, EightGlovesAtLineRateLoseNothingAndStayFlat) {
    ScopedWinDir dir;
    devtest::FrameStandIn frame;
    std::atomic<DataGlove*> current{nullptr};
    std::atomic<bool> stopSims{false};
    const int seconds = SoakSeconds();
    const uint64_t packets = static_cast<uint64_t>(seconds * kLineRate);

    Lane lanes[kGloves];
    for (int i = 0; i < kGloves; ++i) {
        Lane& lane = lanes[i];
        glovesim::SimOptions opt;
        opt.rate = kLineRate;
        opt.moving = false;
        opt.fixed = FixedSample(i);
        opt.count = packets;
        // Half of the gloves have their cable pulled once, at different times of the run.
        if (i >= kGloves / 2) {
            lane.pulled = true;
            opt.unplugAfter = packets * static_cast<uint64_t>(2 * (i - kGloves / 2) + 1) / 10;
            opt.unplugMs = 1000;
        }
        lane.expected = Expected(opt.fixed);
        lane.sim = std::make_unique<glovesim::GloveSimulator>(opt, PortLinkPath(kFirstPort + i),
                                                              [](const std::string&) {});
        ASSERT_TRUE(lane.sim->Start()) << lane.sim->Error();
        lane.runner = std::thread([&lane, &stopSims] { lane.sim->Run(stopSims); });
        lane.glove = std::make_unique<devtest::SampledGlove>(kFirstPort + i);
        ASSERT_TRUE(lane.glove->Start(current, frame, SerialTimeouts{}));
    }
    current = &lanes[0].glove->glove;

    // Watch the values while the gloves stream: after the first ten packets every snapshot
    // must show exactly the fixed sample, also across a pulled cable.
    long rssEarly = 0;
    const auto begin = std::chrono::steady_clock::now();
    const auto deadline = begin + std::chrono::seconds(seconds + 60);
    auto allSent = [&] {
        for (Lane& lane : lanes)
            if (lane.sim->Stats().sent < packets)
                return false;
        return true;
    };
    while (!allSent() && std::chrono::steady_clock::now() < deadline) {
        devtest::WaitUntil([] { return false; }, 200);
        for (Lane& lane : lanes)
            if (lane.glove->Stats().packets >= 10 &&
                !SameValues(lane.glove->glove.Snapshot(), lane.expected))
                ++lane.badSnapshots;
        if (!rssEarly &&
            std::chrono::steady_clock::now() - begin > std::chrono::seconds(seconds) / 5)
            rssEarly = ResidentKiB();
    }
    ASSERT_TRUE(allSent()) << "the virtual gloves did not finish within the time allowed";

    // Give the threads the last packets still on the line, then stop everything.
    devtest::WaitUntil(
        [&] {
            for (Lane& lane : lanes)
                if (!lane.pulled && lane.glove->Stats().packets < lane.sim->Stats().sent)
                    return false;
            return true;
        },
        5000);
    devtest::WaitUntil([] { return false; }, 300); // the pulled ones have no count to wait for
    const long rssLate = ResidentKiB();
    // Switch every glove off first, so the threads' last read time-outs run side by side.
    for (Lane& lane : lanes)
        lane.glove->glove.sampling = false;
    for (Lane& lane : lanes) {
        const LinkStats st = lane.glove->Stats();
        lane.decoded = st.packets;
        lane.discarded = st.discarded;
        lane.reconnects = st.reconnects;
        lane.glove->Stop();
    }
    stopSims = true;
    for (Lane& lane : lanes)
        lane.runner.join();
    devtest::ProcessQueued();

    for (int i = 0; i < kGloves; ++i) {
        const Lane& lane = lanes[i];
        const uint64_t sent = lane.sim->Stats().sent;
        const uint64_t decoded = lane.decoded;
        std::printf("glove %d: sent %llu decoded %llu discarded bytes %llu reconnects %llu\n", i,
                    static_cast<unsigned long long>(sent), static_cast<unsigned long long>(decoded),
                    static_cast<unsigned long long>(lane.discarded),
                    static_cast<unsigned long long>(lane.reconnects));
        EXPECT_EQ(lane.badSnapshots, 0) << "glove " << i << " showed values it was not sent";
        EXPECT_TRUE(SameValues(lane.glove->glove.Snapshot(), lane.expected)) << "glove " << i;
        EXPECT_EQ(lane.sim->Stats().starts, lane.pulled ? 2u : 1u) << "glove " << i;
        if (!lane.pulled) {
            EXPECT_EQ(decoded, sent) << "glove " << i;
            EXPECT_EQ(lane.discarded, 0u) << "glove " << i;
        } else {
            // Pulling the cable loses what was still in the line's buffer at that moment: a few
            // packets on an idle machine, more when the reader was held back and the buffer
            // filled, but never more than it holds (the terminal's 64 KiB of queued input and
            // its line discipline's 4 KiB).
            const uint64_t kLineBufferPackets = (64 * 1024 + 4 * 1024) / 20;
            EXPECT_EQ(lane.reconnects, 1u) << "glove " << i;
            EXPECT_LE(decoded, sent) << "glove " << i;
            EXPECT_GE(decoded + kLineBufferPackets, sent) << "glove " << i;
            EXPECT_LE(lane.discarded, 2u * 20) << "glove " << i;
        }
    }
    EXPECT_LE(frame.maxWaiting.load(), 1) << "refreshes piled up in the frame's queue";
    EXPECT_GT(frame.handled.load(), 0);
    std::printf("resident memory: %ld KiB after %d s, %ld KiB at the end\n", rssEarly, seconds / 5,
                rssLate);
    // Sanitizer runtimes keep growing histories of their own; the plain build is the measure.
    if (!kSanitized) {
        EXPECT_LT(rssLate - rssEarly, 1024) << "memory grew while streaming";
    }
}
