// Start-up: the command line of the application object in-process, and the real program as a
// child process on the test's display (exit codes, windows, closing).
#include "GuiTest.h"
#include "Project.h"
#include "ScratchDir.h"
#include "SetupApp.h"
#include "test_startup_support.h"

#include <wx/cmdline.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Compared whole, so it must match the text that the application logs to the letter.
const char kVerboseLine[] = "Commandline has been parsed. -e was not found.";

// Takes the place of the active log target for its lifetime and keeps each record with its level,
// then puts the former target back. Overriding DoLogRecord catches the records before they are
// formatted or shown.
class LogLines : public wxLog {
public:
    // SetActiveTarget returns the target it replaces. The list of lines is declared before m_old,
    // so it already exists when records can start to arrive.
    LogLines() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogLines() override { wxLog::SetActiveTarget(m_old); }
    std::vector<std::pair<wxLogLevel, wxString>> lines;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        lines.emplace_back(level, msg);
    }

private:
    wxLog* m_old;
};

// A private WINDIR for the child, so that its project file lands where the test looks.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("WINDIR", m_dir.c_str(), 1);
        ASSERT_TRUE(m_x.Ok()) << "no X display";
    }
    void TearDown() override { unsetenv("WINDIR"); }
    ChildProcess Run(const std::vector<std::string>& args) {
        return ChildProcess(VELMARA_EXE, args, startup::OutputTo(m_dir + "/output.txt"));
    }
    // Waits for the child to end while watching that it never shows a window.
    void ExpectEndsWithoutWindow(ChildProcess& child) {
        ASSERT_GT(child.Pid(), 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!child.Poll()) {
            ASSERT_TRUE(m_x.Titles(child.Pid()).empty()) << "a window opened";
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the program did not end";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_NE(0, child.ExitCode());
        EXPECT_FALSE(std::ifstream(m_dir + "/mirel.ini").good());
    }

    // Must stay ahead of m_dir, which is initialised from it; members are built in the order of
    // declaration.
    ScratchDir m_scratch{"velmara-startup"};
    const std::string m_dir = m_scratch.Path();
    startup::XWindows m_x;
};

// The cast holds because main passes a SetupApp as the application object.
SetupApp& App() {
    return *static_cast<SetupApp*>(wxTheApp);
}

// The example switch wins over the verbose one: with both given, the application stops and logs no
// notice.
TEST(CommandLineTest, ExampleSwitchStopsAndVerboseShowsTheNotice) {
    struct Case {
        std::vector<const char*> args;
        bool goOn;
        bool notice;
    };
    const Case cases[] = {
        {{}, true, false},
        {{"--verbose"}, true, true},
        {{"-e"}, false, false},
        {{"--example"}, false, false},
        {{"--verbose", "-e"}, false, false},
    };
    for (const Case& c : cases) {
        // The parser takes the first entry as the program name, so the switches under test start
        // at the second.
        std::vector<const char*> argv{"velmara"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        // The flag is global, and a row with the verbose switch may leave it on for the next.
        wxLog::SetVerbose(false);
        LogLines log;
        wxCmdLineParser parser(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
        // The switches are declared here, so this has to come before Parse.
        App().OnInitCmdLine(parser);
        // Zero means a correct line, and the argument false keeps the usage text from being shown.
        ASSERT_EQ(0, parser.Parse(false));
        EXPECT_EQ(c.goOn, App().OnCmdLineParsed(parser));
        int notices = 0;
        for (const auto& line : log.lines)
            notices += line.first == wxLOG_Info && line.second == kVerboseLine;
        EXPECT_EQ(c.notice ? 1 : 0, notices);
    }
    wxLog::SetVerbose(false);
}

TEST(CommandLineTest, UndeclaredSwitchIsAnError) {
    for (const char* bad : {"-x", "--bogus"}) {
        SCOPED_TRACE(bad);
        const char* argv[] = {"velmara", bad};
        wxCmdLineParser parser(2, const_cast<char**>(argv));
        App().OnInitCmdLine(parser);
        // A positive result is a syntax error; a request for help would give -1.
        EXPECT_GT(parser.Parse(false), 0);
    }
}

TEST_F(StartupTest, ExampleSwitchEndsBeforeAnyWindow) {
    for (const char* arg : {"-e", "--example"}) {
        SCOPED_TRACE(arg);
        ChildProcess child = Run({"--verbose", arg});
        ExpectEndsWithoutWindow(child);
        EXPECT_EQ(std::string::npos, child.Output().find(kVerboseLine));
    }
}

TEST_F(StartupTest, UndeclaredSwitchEndsWithTheLibraryError) {
    struct Case {
        const char* arg;
        const char* error;
    };
    for (const Case& c :
         {Case{"-x", "Unknown option 'x'"}, Case{"--bogus", "Unknown long option 'bogus'"}}) {
        SCOPED_TRACE(c.arg);
        ChildProcess child = Run({c.arg});
        ExpectEndsWithoutWindow(child);
        const std::string out = child.Output();
        EXPECT_NE(std::string::npos, out.find(c.error)) << out;
        // The usage text follows the error, recognised here by its line for the example switch.
        EXPECT_NE(std::string::npos, out.find("-e, --example")) << out;
    }
}

TEST_F(StartupTest, BadOscValueEndsWithCodeTwoBeforeAnyWindow) {
    // In turn: no port at all, port zero, an empty port, an empty host, and a bracketed address
    // without the colon before its port.
    for (const char* value : {"nonsense", "127.0.0.1:0", "127.0.0.1:", ":9000", "[::1]9000"}) {
        SCOPED_TRACE(value);
        ChildProcess child = Run({"--osc", value});
        ExpectEndsWithoutWindow(child);
        EXPECT_EQ(2, child.ExitCode());
        EXPECT_NE(std::string::npos, child.Output().find(std::string("--osc ") + value))
            << child.Output();
    }
    // Refused before the toolkit starts: no display needed to learn of it.
    const std::string display = getenv("DISPLAY");
    unsetenv("DISPLAY");
    // The child takes its environment at the start, so DISPLAY can be put back right after. 65536
    // is one above the highest port number.
    ChildProcess child = Run({"--osc=host:65536"});
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(child.WaitExit(20000));
    EXPECT_EQ(2, child.ExitCode());
    EXPECT_NE(std::string::npos, child.Output().find("port")) << child.Output();
}

TEST_F(StartupTest, NoArgumentsOpensTheFrameAndItClosesOnRequest) {
    ChildProcess child = Run({});
    ASSERT_TRUE(m_x.WaitForWindow(child.Pid(), "Velmara", 20000)) << child.Output();
    // Gives an unwanted second window time to appear before the titles are compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Only the frame: no log window, no message about the missing project file.
    EXPECT_EQ(std::vector<std::string>{"Velmara"}, m_x.Titles(child.Pid()));

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_x.RequestClose(child.Pid(), "Velmara"));
    ASSERT_TRUE(child.WaitExit(20000));
    // Closing takes at least a second. The clock is read before the request, so the measured time
    // cannot come out too short.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1000));
    EXPECT_EQ(0, child.ExitCode()) << child.Output();
    // Opened at its end, so that tellg gives the size of the file.
    std::ifstream saved(m_dir + "/mirel.ini", std::ios::binary | std::ios::ate);
    ASSERT_TRUE(saved.good()) << "closing saves the project";
    EXPECT_EQ(4, saved.tellg()) << "an empty project";
}

// A project of ten thousand gloves: an idle glove keeps no sample stream, so the program opens
// it in a modest amount of memory, with no message, and its close saves the same bytes back.
TEST_F(StartupTest, TenThousandGloveProjectOpensAndKeepsItsFile) {
    {
        Project project;
        for (int i = 0; i < 10000; ++i)
            project.AddGlove("glove " + std::to_string(i + 1), i % 256 + 1, i % 2);
        ASSERT_TRUE(project.Save());
    }
    const auto readAll = [&] {
        std::ifstream in(m_dir + "/mirel.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = readAll();
    ChildProcess child = Run({});
    // A bound for a hung start, not a speed check: under AddressSanitizer on a loaded two-core
    // machine reading ten thousand gloves has taken over a minute.
    ASSERT_TRUE(m_x.WaitForWindow(child.Pid(), "Velmara", 180000)) << child.Output();
    EXPECT_EQ(std::vector<std::string>{"Velmara"}, m_x.Titles(child.Pid()));
    std::ifstream status("/proc/" + std::to_string(child.Pid()) + "/status");
    long rssKb = -1;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            rssKb = std::stol(line.substr(6));
    EXPECT_GT(rssKb, 0);
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the figure is mostly its allocator's: redzones around every block and
    // a quarantine of freed ones (1.2 to 2.3 GB seen where the program holds 0.3 to 0.4 GB).
    EXPECT_LT(rssKb, 1024 * 1024) << "kB resident";
#endif
    EXPECT_EQ(before, readAll());
    ASSERT_TRUE(m_x.RequestClose(child.Pid(), "Velmara"));
    ASSERT_TRUE(child.WaitExit(60000));
    EXPECT_EQ(0, child.ExitCode()) << child.Output();
    EXPECT_EQ(before, readAll());
}

// A box shown while the window is being made (a damaged project file) and nobody to press OK:
// SIGTERM still ends the program through its close sequence, which saves the project.
TEST_F(StartupTest, SignalEndsTheProgramOverAMessageAtItsStart) {
    std::ofstream(m_dir + "/mirel.ini", std::ios::binary) << std::string("\x05\0\0\0abc", 7);
    ChildProcess child = Run({});
    ASSERT_TRUE(m_x.WaitForWindow(child.Pid(), "Message", 20000)) << child.Output();
    ASSERT_EQ(0, kill(child.Pid(), SIGTERM));
    ASSERT_TRUE(child.WaitExit(60000)) << "still waiting for an OK";
    EXPECT_EQ(0, child.ExitCode()) << child.Output();
    EXPECT_TRUE(std::ifstream(m_dir + "/mirel.ini.damaged").good());
    std::ifstream saved(m_dir + "/mirel.ini", std::ios::binary | std::ios::ate);
    EXPECT_EQ(4, saved.tellg()) << "the close saved the (empty) project";
}

TEST_F(StartupTest, VerboseSwitchShowsTheLogWindow) {
    ChildProcess child = Run({"--verbose"});
    ASSERT_TRUE(m_x.WaitForWindow(child.Pid(), "Velmara", 20000)) << child.Output();
    ASSERT_TRUE(m_x.WaitForWindow(child.Pid(), "Velmara Information", 10000));
    ASSERT_TRUE(m_x.RequestClose(child.Pid(), "Velmara Information"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The log window must be gone before the frame is asked to close, so that the two requests do
    // not overlap.
    while (m_x.HasWindow(child.Pid(), "Velmara Information") &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(m_x.RequestClose(child.Pid(), "Velmara"));
    ASSERT_TRUE(child.WaitExit(20000));
    EXPECT_EQ(0, child.ExitCode()) << child.Output();
}

} // namespace

// The application object is the real one, but its OnInit is not run: the tests call its parts.
int main(int argc, char** argv) {
    return guitest::RunGuiTests(argc, argv, new SetupApp, false);
}
