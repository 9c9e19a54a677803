// velmara-glove-sim as an operator runs it, with the sampling thread at the other end.
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono;
using namespace devtest;

namespace {

class SimProcess {
public:
    ~SimProcess() {
        if (m_pid > 0)
            Finish();
    }
    // Starts the program and waits until its port link exists.
    bool Start(int port, std::vector<std::string> args) {
        args.insert(args.begin(), {GLOVE_SIM_PATH, "--port", std::to_string(port)});
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            // The glove must not outlive a test that crashes.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
        ::fcntl(m_out, F_SETFL, O_NONBLOCK);
        if (m_pid < 0)
            return false;
        const std::string link = PortLinkPath(port);
        struct stat st;
        return WaitUntil([&] { return ::lstat(link.c_str(), &st) == 0; });
    }
    // What it has printed so far.
    const std::string& Output() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(m_out, buf, sizeof buf)) > 0)
            m_text.append(buf, static_cast<std::size_t>(n));
        return m_text;
    }
    bool WaitForLine(const std::string& line) {
        return WaitUntil([&] { return Output().find(line + "\n") != std::string::npos; });
    }
    // Ends it the way an operator does (Ctrl+C / kill) and returns everything it printed.
    std::string Finish() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::string text = Output();
        ::close(m_out);
        m_text.clear();
        return text;
    }
    bool exitedCleanly = false;

private:
    std::string m_text;
    pid_t m_pid = -1;
    int m_out = -1;
};

int Lines(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(line + "\n", at)) != std::string::npos; ++at)
        n += at == 0 || text[at - 1] == '\n';
    return n;
}

// The number on the line "label: N", 0 when there is no such line.
uint64_t Number(const std::string& text, const std::string& label) {
    const std::string key = label + ": ";
    for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos; ++at)
        if (at == 0 || text[at - 1] == '\n')
            return std::strtoull(text.c_str() + at + key.size(), nullptr, 10);
    return 0;
}

class GloveSimProgram : public ::testing::Test {
protected:
    ScopedWinDir winDir;
    FrameStandIn frame;
    std::atomic<DataGlove*> selected{nullptr};
    SimProcess sim;
    SampledGlove sampled{5};

    void SetUp() override { selected = &sampled.glove; }
};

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
        SampledGlove glove(5);
        selected = &glove.glove;
        ASSERT_TRUE(sim.Start(5, c.args));
        ASSERT_TRUE(glove.Start(selected, frame, {500, 100}));
        const uint64_t count = std::stoull(c.args[2]);
        auto stats = [&] { return glove.Stats(); };
        ASSERT_TRUE(WaitUntil([&] { return stats().packets >= count; }));
        std::this_thread::sleep_for(milliseconds(100)); // nothing more may come
        const uint64_t packets = stats().packets;
        const uint64_t discarded = stats().discarded;
        glove.Stop();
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
        ExpectSameRecord(glove.glove, std::vector<Payload>(10, PayloadOf(kDefaultFixed)));
        struct stat st;
        EXPECT_NE(::lstat(PortLinkPath(5).c_str(), &st), 0) << "link left behind";
    }
}

TEST_F(GloveSimProgram, UnpluggedGloveIsPickedUpAgain) {
    ASSERT_TRUE(sim.Start(5, {"--rate", "500", "--unplug-after", "20", "--unplug-ms", "700"}));
    ASSERT_TRUE(sampled.Start(selected, frame, {300, 100}));
    auto stats = [&] { return sampled.Stats(); };
    ASSERT_TRUE(WaitUntil([&] { return stats().reconnects == 1; }));
    const uint64_t before = stats().packets;
    // The cable is pulled after 20 packets; what was still in the line's buffer then is lost.
    EXPECT_GT(before, 0u);
    ASSERT_TRUE(WaitUntil([&] { return stats().packets >= before + 50; }));
    sampled.Stop();
    EXPECT_TRUE(sim.WaitForLine("received eeee"));
    const std::string out = sim.Finish();
    EXPECT_EQ(Lines(out, "received ssss"), 2) << out;
    EXPECT_EQ(Lines(out, "received eeee"), 1) << out;
    const GloveValues v = sampled.glove.Snapshot();
    EXPECT_GT(v.pitch * v.pitch + v.roll * v.roll, 0.0f) << "the moving hand left no trace";
}
