// Ends of the program that do not come through its window: each termination signal, and the
// display going away, still save the project and tell every sampling glove "eeee".
#include "ChildProcess.h"
#include "GuiPump.h"
#include "Project.h"
#include "ProjectFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {
const int kTimeoutMs = 60000;
const int kPorts[] = {41, 42};

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Waits for `process` to print `line`, without a GUI of its own to pump.
bool WaitSaid(ChildProcess& process, const std::string& line) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (!process.Said(line)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class Shutdown : public ::testing::Test {
protected:
    void SetUp() override {
        m_scratch = std::make_unique<ScratchDir>("velmara-shutdown");
        m_dir = m_scratch->Path();
        setenv("WINDIR", m_dir.c_str(), 1);
    }
    // A project with the two gloves at the reset ranges 0..1024, and the gloves waiting.
    void WriteProjectAndStartGloves() {
        Project p;
        for (int port : kPorts)
            p.AddGlove("glove " + std::to_string(port), port, 0);
        ASSERT_TRUE(p.Save());
        m_gloves.clear();
        for (int port : kPorts) {
            m_gloves.push_back(std::make_unique<ChildProcess>(
                VELMARA_GLOVE_SIM,
                std::vector<std::string>{"--port", std::to_string(port), "--rate", "100",
                                         "--fingers", "900,900,900,900,900"},
                ChildProcess::StdoutOnly()));
            ASSERT_TRUE(WaitSaid(*m_gloves.back(), "waiting for ssss"));
        }
    }
    void TearDown() override {
        m_program.reset();
        m_gloves.clear();
        unsetenv("WINDIR");
        m_scratch.reset();
    }

    // Starts the program; it starts every glove and its self-calibration.
    void StartProgram(const std::vector<std::string>& args = {},
                      ChildProcess::Options options = ChildProcess::StdoutOnly()) {
        m_program = std::make_unique<ChildProcess>(VELMARA_SHUTDOWN_DRIVER, args, options);
        ASSERT_TRUE(WaitSaid(*m_program, "started 2 gloves")) << m_program->Output();
        for (auto& glove : m_gloves)
            ASSERT_TRUE(WaitSaid(*glove, "received ssss")) << glove->Output();
    }

    // Every glove was told to stop, and the file holds the ranges being learnt (a start of
    // self-calibration makes every fmax 512, which only grows toward the glove's 900), not
    // the 0..1024 it had.
    void ExpectSavedAndStopped() {
        for (auto& glove : m_gloves)
            EXPECT_TRUE(WaitSaid(*glove, "received eeee")) << glove->Output();
        const std::vector<uint8_t> bytes = ReadFile(m_dir + "/mirel.ini");
        const ParsedProject saved = DecodeProject(bytes.data(), bytes.size());
        EXPECT_FALSE(saved.damaged);
        ASSERT_EQ(saved.gloves.size(), 2u);
        for (const GloveRecord& g : saved.gloves)
            for (int f = 0; f < 5; ++f) {
                EXPECT_GE(g.fmax[f], 512) << g.label;
                EXPECT_LE(g.fmax[f], 900) << g.label;
            }
    }

    std::unique_ptr<ScratchDir> m_scratch;
    std::string m_dir;
    std::vector<std::unique_ptr<ChildProcess>> m_gloves;
    std::unique_ptr<ChildProcess> m_program;
};
} // namespace

TEST_F(Shutdown, TerminationSignalsCloseLikeTheWindow) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        WriteProjectAndStartGloves();
        StartProgram();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(0, kill(m_program->Pid(), sig));
        ASSERT_TRUE(m_program->WaitExit(kTimeoutMs));
        EXPECT_EQ(m_program->ExitCode(), 0) << m_program->Output();
        ExpectSavedAndStopped();
    }
}

TEST_F(Shutdown, LostDisplaySavesAndStopsTheGloves) {
    // A display of the program's own, which the test then takes away.
    ChildProcess xvfb("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp"},
                      ChildProcess::StdoutOnly());
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (number.empty() && std::chrono::steady_clock::now() < end) {
        xvfb.Said("");
        const std::string& out = xvfb.Output();
        if (out.find('\n') != std::string::npos)
            number = out.substr(0, out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    WriteProjectAndStartGloves();
    const std::string recording = m_dir + "/lost.csv";
    StartProgram({"--record", recording});
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, kill(xvfb.Pid(), SIGKILL));
    ASSERT_TRUE(m_program->WaitExit(kTimeoutMs));
    EXPECT_NE(m_program->ExitCode(), 0);
    ExpectSavedAndStopped();
    // The recording was completed, and its report written, before the program went.
    const std::vector<uint8_t> json = ReadFile(m_dir + "/lost.report.json");
    const std::string text(json.begin(), json.end());
    EXPECT_NE(std::string::npos, text.find("\"recording\": \"lost.csv\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"label\": \"glove 42\"")) << text;
    struct stat html {};
    EXPECT_EQ(0, stat((m_dir + "/lost.report.html").c_str(), &html));
}

// A termination signal and the --seconds timer close the program through its close sequence
// while a dialog and a message box over it wait for an answer nobody gives.
TEST_F(Shutdown, SignalAndTimedEndCloseThroughOpenDialogs) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool signal;
    } cases[] = {
        {"SIGTERM", {}, true},
        {"--seconds", {"--seconds", "3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProjectAndStartGloves();
        ChildProcess::Options options = ChildProcess::StdoutOnly();
        options.env.push_back("VELMARA_DRIVER_DIALOGS=1");
        StartProgram(c.args, options);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitSaid(*m_program, "dialogs open")) << m_program->Output();
        if (c.signal) {
            ASSERT_EQ(0, kill(m_program->Pid(), SIGTERM));
        }
        ASSERT_TRUE(m_program->WaitExit(kTimeoutMs)) << "still waiting for the dialogs";
        EXPECT_EQ(m_program->ExitCode(), 0) << m_program->Output();
        EXPECT_TRUE(m_program->Said("message box ended"));
        EXPECT_TRUE(m_program->Said("streaming dialog ended"));
        ExpectSavedAndStopped();
    }
}
