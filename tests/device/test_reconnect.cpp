// A glove that goes away (cable pulled, simulator closed) and comes back.
#include "PluggedGloveTest.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono;
using namespace devtest;
using glovesim::Sample;
using glovesim::VirtualPort;

namespace {

// Pulls a pseudo-terminal glove on port 2 away from a running sampling thread, then checks that
// streaming resumes on a new device behind the same name, or that Stop does not wait out the
// retry. SetUp plugs the device first, and each test receives "ssss" before pulling it, so the
// link is already up by then. The counters from Stats and the glove's record show what got
// through. kA goes out before the gap and kB after it, so the record can tell the two apart.
const Sample kA{{1000, -2000, 16384}, {100, 300, 500, 700, 900}};
const Sample kB{{-5, 5, 20000}, {1023, 0, 512, 1, 1000}};

using ReconnectTest = PluggedGloveTest<2>;

} // namespace

TEST_F(ReconnectTest, PulledDeviceCostsNoCpuAndStreamingResumesWhenBack) {
    ASSERT_TRUE(sampled.Start(selected, frame, {300, 100}));
    device.Receive(3000, "ssss");
    Send(device, kA, 10);
    auto stats = [&] { return sampled.Stats(); };
    ASSERT_TRUE(WaitUntil([&] { return stats().packets == 10; }));

    device.Unplug();
    std::this_thread::sleep_for(milliseconds(100)); // the thread notices
    const auto cpuBefore = sampled.ThreadCpu();
    const auto wallBefore = steady_clock::now();
    std::this_thread::sleep_for(milliseconds(1500));
    const auto cpu = duration_cast<microseconds>(sampled.ThreadCpu() - cpuBefore);
    const auto wall = duration_cast<microseconds>(steady_clock::now() - wallBefore);
    // A spinning thread would use about as much CPU as wall time.
    EXPECT_LT(cpu.count(), wall.count() / 50)
        << "CPU " << cpu.count() << " us in " << wall.count() << " us while the device is gone";
    EXPECT_EQ(stats().reconnects, 0u);
    ProcessQueued();
    EXPECT_TRUE(frame.messages.empty()) << "retries are silent";

    VirtualPort replugged{PortLinkPath(2)}; // a new device behind the same name
    ASSERT_TRUE(replugged.Plug()) << replugged.Error();
    replugged.Receive(3000, "ssss");
    EXPECT_EQ(replugged.Received(), "ssss");
    // The thread counts the reconnect right after it has written "ssss".
    EXPECT_TRUE(WaitUntil([&] { return stats().reconnects == 1u; }, 20000));
    Send(replugged, kB, 10);
    ASSERT_TRUE(WaitUntil([&] { return stats().packets == 20; }));
    sampled.Stop();
    replugged.Receive(300);
    EXPECT_EQ(replugged.Received(), "sssseeee");
    std::vector<Payload> expected(5, PayloadOf(kA));
    expected.insert(expected.end(), 10, PayloadOf(kB));
    ExpectSameRecord(sampled.glove, expected);
    // The averages of the first nine packets of each open still hold older samples (zeros,
    // then the unplugged run's): the stream says so.
    const auto stream = sampled.link->Stream();
    ASSERT_EQ(20u, stream->Published());
    for (uint64_t i = 0; i < 20; ++i) {
        GloveSample sample;
        ASSERT_TRUE(stream->TryRead(i, sample));
        EXPECT_EQ(i % 10 == 9, sample.windowFull) << "sample " << i;
    }
}

TEST_F(ReconnectTest, StopWhileDeviceIsGoneIsPromptEvenWithFullTimeouts) {
    // With time-outs of 4000 ms, a Stop that merely let one run out would far exceed the 500 ms
    // allowed below.
    ASSERT_TRUE(sampled.Start(selected, frame, {4000, 100}));
    device.Receive(3000, "ssss");
    device.Unplug();
    std::this_thread::sleep_for(milliseconds(300)); // inside the wait before a retry
    const auto took = sampled.Stop();
    EXPECT_LT(took.count(), 500);
}

// A device that comes back is reopened within a second: the device watch sees it long before
// the next retry at the silent line's pace (4 s here) would.
TEST_F(ReconnectTest, ReopensWithinASecondOfTheDeviceComingBack) {
    ASSERT_TRUE(sampled.Start(selected, frame, {4000, 100}));
    device.Receive(3000, "ssss");
    Send(device, kA, 10);
    ASSERT_TRUE(WaitUntil([&] { return sampled.Stats().packets == 10; }));
    device.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return sampled.link->State() == LinkState::Gone; }, 5000));
    // Long enough to be inside the wait for the next retry, far from its end.
    std::this_thread::sleep_for(milliseconds(1200));
    ASSERT_EQ(0u, sampled.Stats().reconnects);

    VirtualPort replugged{PortLinkPath(2)};
    const auto plugged = steady_clock::now();
    ASSERT_TRUE(replugged.Plug()) << replugged.Error();
    ASSERT_TRUE(WaitUntil([&] { return sampled.Stats().reconnects == 1u; }, 5000));
    const auto took = duration_cast<milliseconds>(steady_clock::now() - plugged);
    EXPECT_LT(took.count(), 1000) << "reopened " << took.count()
                                  << " ms after the device came back";
    replugged.Receive(3000, "ssss");
    EXPECT_EQ("ssss", replugged.Received());
    Send(replugged, kB, 10);
    EXPECT_TRUE(WaitUntil([&] { return sampled.Stats().packets == 20; }));
    sampled.Stop();
}
