// velmara-glove-sim as an operator runs it, with the sampling thread at the other end.
#include "ChildProcess.h"
#include "DeviceTestSupport.h"
#include "PoseScript.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono;
using namespace devtest;

namespace {

// The program, run over a port link the test then opens.
class SimProcess {
public:
    // Starts the program and waits until its port link exists.
    bool Start(int port, std::vector<std::string> args) {
        // `args` is the function's own copy, so the caller's list keeps its positions.
        args.insert(args.begin(), {"--port", std::to_string(port)});
        m_child = std::make_unique<ChildProcess>(GLOVE_SIM_PATH, args, ChildProcess::StdoutOnly());
        if (!m_child->Started())
            return false;
        const std::string link = PortLinkPath(port);
        struct stat st;
        // lstat looks at the link itself, so the wait does not depend on what the link leads to. A
        // link that does not appear in time makes Start return false.
        return WaitUntil([&] { return ::lstat(link.c_str(), &st) == 0; });
    }
    void Signal(int sig) { m_child->Signal(sig); }
    // The newline in the search keeps a half-printed line from matching. Like Signal and Finish,
    // this needs a child, so it is valid only between Start and Finish.
    bool WaitForLine(const std::string& line) {
        return WaitUntil([&] { return m_child->Output().find(line + "\n") != std::string::npos; });
    }
    // Ends it the way an operator does (Ctrl+C / kill) and returns everything it printed.
    std::string Finish() {
        m_child->Stop(SIGTERM);
        // The exit status and the output must be taken before the reset destroys the child that
        // holds them; `exitedCleanly` keeps the status for the test.
        exitedCleanly = m_child->ExitedCleanly();
        std::string text = m_child->Output();
        m_child.reset();
        return text;
    }
    bool exitedCleanly = false;

private:
    std::unique_ptr<ChildProcess> m_child;
};

// Counts whole lines only: a match must end in a newline and begin the text or follow one. For "a"
// in "a\nba\n" the matches at 0 and 3 give 1, because a "b" precedes the second.
int Lines(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(line + "\n", at)) != std::string::npos; ++at)
        n += at == 0 || text[at - 1] == '\n';
    return n;
}

// The number on the line "label: N", 0 when there is no such line.
uint64_t Number(const std::string& text, const std::string& label) {
    const std::string key = label + ": ";
    // The check for a line start matters because one label can end another: "packets sent" is also
    // found inside "broken packets sent: 5", which must be skipped.
    for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos; ++at)
        if (at == 0 || text[at - 1] == '\n')
            return std::strtoull(text.c_str() + at + key.size(), nullptr, 10);
    return 0;
}

// Members are destroyed in reverse order, so the sampled glove goes before the program, the
// selection and the frame it was started with, and the private WINDIR goes last.
class GloveSimProgram : public ::testing::Test {
protected:
    ScopedWinDir winDir;
    FrameStandIn frame;
    std::atomic<DataGlove*> selected{nullptr};
    SimProcess sim;
    SampledGlove sampled{5};

    void SetUp() override { selected = &sampled.glove; }
};

// The sample expected in every packet sent with --fixed.
const glovesim::Sample kDefaultFixed{{1000, -2000, 16384}, {100, 300, 500, 700, 900}};

} // namespace

TEST_F(GloveSimProgram, FaultyLineStillDeliversEveryGoodPacket) {
    const struct {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"clean line at 2000/s", {"--fixed", "--count", "40", "--rate", "2000"}},
        {"flood with noise and broken headers",
         {"--fixed", "--count", "60", "--rate", "0", "--garbage-every", "3", "--broken-every",
          "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a glove of its own, because a link's counters carry on across runs and
        // the totals below must start at zero.
        SampledGlove glove(5);
        selected = &glove.glove;
        ASSERT_TRUE(sim.Start(5, c.args));
        ASSERT_TRUE(glove.Start(selected, frame, {500, 100}));
        // In both cases the value of --count stands at index 2, so a new case must keep that
        // order.
        const uint64_t count = std::stoull(c.args[2]);
        auto stats = [&] { return glove.Stats(); };
        // Waits for at least the count, so that surplus packets fail the exact comparison below
        // instead of running into the timeout.
        ASSERT_TRUE(WaitUntil([&] { return stats().packets >= count; }));
        std::this_thread::sleep_for(milliseconds(100)); // nothing more may come
        const uint64_t packets = stats().packets;
        const uint64_t discarded = stats().discarded;
        glove.Stop();
        // Waiting for the stop command to be reported keeps the program from being ended before it
        // has read it.
        EXPECT_TRUE(sim.WaitForLine("received eeee"));
        const std::string out = sim.Finish();
        EXPECT_TRUE(sim.exitedCleanly);
        EXPECT_EQ(Lines(out, "received ssss"), 1) << out;
        EXPECT_EQ(Lines(out, "received eeee"), 1) << out;
        EXPECT_EQ(Number(out, "packets sent"), count) << out;
        EXPECT_EQ(packets, count);
        // Broken packets are lost whole, noise byte by byte; nothing else.
        EXPECT_EQ(discarded,
                  21 * Number(out, "broken packets sent") + Number(out, "garbage bytes sent"));
        // The record averages over ten samples, and both cases send more than that, so ten equal
        // payloads give the same record.
        ExpectSameRecord(glove.glove, std::vector<Payload>(10, PayloadOf(kDefaultFixed)));
        struct stat st;
        // lstat again, because stat would also fail on a link left dangling.
        EXPECT_NE(::lstat(PortLinkPath(5).c_str(), &st), 0) << "link left behind";
    }
}

TEST_F(GloveSimProgram, UnpluggedGloveIsPickedUpAgain) {
    ASSERT_TRUE(sim.Start(5, {"--rate", "500", "--unplug-after", "20", "--unplug-ms", "700"}));
    ASSERT_TRUE(sampled.Start(selected, frame, {300, 100}));
    auto stats = [&] { return sampled.Stats(); };
    ASSERT_TRUE(WaitUntil([&] { return stats().reconnects == 1; }));
    // Taken after the reconnect was seen, so it may already include packets from the second
    // connection; the 50 awaited below come on top.
    const uint64_t before = stats().packets;
    // The cable is pulled after 20 packets; what was still in the line's buffer then is lost.
    EXPECT_GT(before, 0u);
    ASSERT_TRUE(WaitUntil([&] { return stats().packets >= before + 50; }));
    sampled.Stop();
    EXPECT_TRUE(sim.WaitForLine("received eeee"));
    const std::string out = sim.Finish();
    // The start command goes out once for each connection, the stop command only on the one open
    // at the end.
    EXPECT_EQ(Lines(out, "received ssss"), 2) << out;
    EXPECT_EQ(Lines(out, "received eeee"), 1) << out;
    const GloveValues v = sampled.glove.Snapshot();
    // Squaring keeps a negative angle from cancelling a positive one; either angle away from zero
    // is enough.
    EXPECT_GT(v.pitch * v.pitch + v.roll * v.roll, 0.0f) << "the moving hand left no trace";
}

TEST_F(GloveSimProgram, ScriptedPosesMoveOnWhenAskedWithTheirFaults) {
    // The poses have no seconds, so each is held until the signal. Fingers 2 and 3 of the options
    // are indices 1 and 2 of the record.
    ASSERT_TRUE(sim.Start(
        5, {"--rate", "500", "--poses", "flat,fist,thumb", "--dead", "2", "--reversed", "3"}));
    ASSERT_TRUE(sampled.Start(selected, frame, {300, 100}));
    ASSERT_TRUE(sim.WaitForLine("pose flat (1 of 3)"));
    // The percentages of the record's 0..1024 range: the ten-sample average of each finger.
    const auto near = [&](std::array<int, 5> want) {
        // Polled, because the averages still hold older readings for some packets after a pose
        // changes. A percentage is turned back into counts before comparing: 50 % is 512.
        return WaitUntil([&] {
            const GloveValues v = sampled.glove.Snapshot();
            for (int j = 0; j < 5; ++j)
                if (std::abs(v.percent[j] * 1024 / 100 - want[j]) > 3)
                    return false;
            return true;
        });
    };
    const glovesim::PoseReadings flat = glovesim::ReadingsOf(glovesim::HandPose::Flat);
    const glovesim::PoseReadings fist = glovesim::ReadingsOf(glovesim::HandPose::Fist);
    // A reversed finger reads its fist value while the hand is flat, and its flat value in the
    // fist.
    EXPECT_TRUE(
        near({flat.finger[0], flat.finger[1], fist.finger[2], flat.finger[3], flat.finger[4]}))
        << "flat, with finger 3 reversed";
    sim.Signal(SIGUSR1);
    ASSERT_TRUE(sim.WaitForLine("pose fist (2 of 3)"));
    // The dead finger keeps its flat reading.
    EXPECT_TRUE(
        near({fist.finger[0], flat.finger[1], flat.finger[2], fist.finger[3], fist.finger[4]}))
        << "a fist, with finger 2 dead and finger 3 reversed";
    sampled.Stop();
    const std::string out = sim.Finish();
    EXPECT_TRUE(sim.exitedCleanly) << out;
    // One signal moves the script on by one step, so the third pose must not have been announced.
    EXPECT_EQ(Lines(out, "pose thumb (3 of 3)"), 0) << out;
}

TEST_F(GloveSimProgram, RefusesFaultsWithoutPosesAndBadScripts) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--dead", "2"},
                                                 {"--poses", "flat:0"},
                                                 {"--poses", "wave"},
                                                 {"--poses", "flat", "--reversed", "7"},
                                                 {"--poses", "flat", "--hand", "both"}}) {
        // Run directly, since SimProcess would wait for a port link, while here the program has to
        // exit by itself.
        ChildProcess child(GLOVE_SIM_PATH, args);
        // The exit code means something only once the program has ended, hence the ASSERT.
        ASSERT_TRUE(child.WaitExit(10000));
        EXPECT_EQ(child.ExitCode(), 2) << args[0] << " " << args[1];
        EXPECT_NE(child.Output().find("Try 'velmara-glove-sim --help'"), std::string::npos)
            << child.Output();
    }
}
