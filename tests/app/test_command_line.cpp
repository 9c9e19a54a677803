// The unattended-run command line of the real program, run as a child process: --help and bad
// values answer before any window (also without a display), and a timed run samples the given
// gloves and closes through the normal close sequence.
#include "CsvReader.h"
#include "ProfileStore.h"
#include "Project.h"
#include "ScratchDir.h"
#include "test_startup_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace {

class CommandLineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("WINDIR", m_dir.c_str(), 1);
        Project project; // gloves 1 and 2 on COM51 and COM52
        project.AddGlove("left", 51, 1);
        project.AddGlove("right", 52, 0);
        project.Save();
        SaveProfiles();
    }
    // "Left S04": every finger 0 flat, 1000 bent, 90 degrees (the thumb 60), range 10..1010;
    // "Right S04": 0 flat, 20 bent, range 0..40; "R2" another Right one; "broken" damaged.
    void SaveProfiles() {
        calib::ProfileStore store(calib::ProfileStore::DefaultDir());
        const struct {
            const char* name;
            int hand;
            double bent;
            int fmin, fmax;
        } profiles[] = {
            {"Left S04", 1, 1000, 10, 1010}, {"Right S04", 0, 20, 0, 40}, {"R2", 0, 500, 0, 500}};
        for (const auto& made : profiles) {
            calib::Profile p;
            p.name = made.name;
            p.hand = made.hand;
            for (int a = 0; a < 5; ++a)
                p.fingers[a] = {made.fmin, made.fmax, true, 0, made.bent, a == 0 ? 60.0 : 90.0};
            std::string error;
            ASSERT_TRUE(store.Save(p, false, &error)) << error;
        }
        std::ofstream(store.PathOf("broken")) << "format = 1\nhand = Left\nthumb = 1 2\n";
    }
    void TearDown() override { unsetenv("WINDIR"); }
    ChildProcess Run(const std::vector<std::string>& args) {
        return ChildProcess(VELMARA_EXE, args, startup::OutputTo(m_dir + "/output.txt"));
    }

    ScratchDir m_scratch{"velmara-cmdline"};
    const std::string m_dir = m_scratch.Path();
};

// Without a display the GUI library cannot start: whatever answers here answered before it.
class NoDisplay {
public:
    NoDisplay() : m_old(getenv("DISPLAY") ? getenv("DISPLAY") : "") { unsetenv("DISPLAY"); }
    ~NoDisplay() {
        if (!m_old.empty())
            setenv("DISPLAY", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

TEST_F(CommandLineRunTest, HelpAndBadValuesAnswerWithoutADisplay) {
    NoDisplay noDisplay;
    // A session recorded by an earlier run of the same script: refused, and its bytes kept.
    const std::string earlier = m_dir + "/earlier.csv";
    const std::string kept = "# an earlier session\n";
    std::ofstream(earlier) << kept;
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"--help"}, 0, "--sample"},
        {{"-h"}, 0, "-e, --example"},
        {{"--sample", "1,x"}, 2, "--sample: '1,x' is not a glove id"},
        {{"--sample", "1,,2"}, 2, "is not a glove id"},
        {{"--sample", "-1"}, 2, "is not a glove id"},
        {{"--sample", "+1"}, 2, "is not a glove id"},
        {{"--sample", "2,7"}, 2, "there is no glove with id 7 in the project (its gloves: 1, 2)"},
        {{"--seconds", "0"}, 2, "--seconds: '0' is not a whole number of seconds"},
        {{"--seconds", "1.5"}, 2, "is not a whole number"},
        {{"--seconds", "ten"}, 2, "is not a whole number"},
        {{"--seconds", "99999999999"}, 2, "is not a whole number"},
        {{"--seconds"}, 2, "Option 'seconds' requires a value"},
        {{"--bogus"}, 2, "Unknown long option 'bogus'"},
        {{"--record", "/no/such/folder/x.csv"}, 2, "--record: cannot write into the folder"},
        {{"--record", "/tmp"}, 2, "--record: '/tmp' is not a file name"},
        {{"--record", earlier}, 2, "exists already; give another name, or add --overwrite"},
        {{"--sample", "1", "--profile", "nobody"},
         2,
         "--profile: There is no profile \"nobody\" (known profiles: Left S04, R2, Right S04)"},
        {{"--sample", "1", "--profile", "broken"},
         2,
         "/profiles/broken.profile is damaged, line 3"},
        {{"--sample", "1", "--profile", "a/b"}, 2, "--profile: 'a/b' is not a profile's name"},
        {{"--profile", "Left S04"}, 2, "--profile applies to the gloves of an unattended run"},
        {{"--sample", "1", "--profile", "Right S04"},
         2,
         "'Right S04' is a profile of a Right hand and no glove of the run is one (its gloves: 1 "
         "Left)"},
        {{"--sample", "1,2", "--profile", "Right S04,R2"}, 2, "are both profiles of a Right hand"},
        {{"--max-loss", "0.5"}, 2, "--max-loss: it judges a recording; give --record too"},
        {{"--record", m_dir + "/q.csv", "--max-loss", "x"},
         2,
         "--max-loss: 'x' is not a percentage from 0 to 100"},
        {{"--record", m_dir + "/q.csv", "--max-loss", "101"}, 2, "is not a percentage"},
        {{"--record", m_dir + "/q.csv", "--max-loss", "-0.1"}, 2, "is not a percentage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        ChildProcess child = Run(c.args);
        ASSERT_TRUE(child.WaitExit(20000));
        EXPECT_EQ(c.code, child.ExitCode());
        const std::string out = child.Output();
        EXPECT_NE(std::string::npos, out.find(c.says)) << out;
        // Help is the usage; an error points to it or comes with it.
        const bool guides = out.find("Usage: velmara") != std::string::npos ||
                            (c.code == 2 && out.find("Try 'velmara --help'") != std::string::npos);
        EXPECT_TRUE(guides) << out;
    }
    std::ifstream in(earlier);
    EXPECT_EQ(kept, std::string(std::istreambuf_iterator<char>(in), {}));
}

// Two virtual gloves; the program samples both, then closes itself after its seconds.
TEST_F(CommandLineRunTest, TimedRunSamplesTheGlovesAndClosesNormally) {
    startup::XWindows x;
    ASSERT_TRUE(x.Ok()) << "no X display";
    ChildProcess a(VELMARA_GLOVE_SIM, {"--port", "51", "--rate", "100", "--fixed"},
                   ChildProcess::StdoutOnly());
    ChildProcess b(VELMARA_GLOVE_SIM,
                   {"--port", "52", "--rate", "100", "--fingers", "1,2,3,4,5", "--acc", "-7,0,7"},
                   ChildProcess::StdoutOnly());
    const auto waitSaid = [](ChildProcess& g, const std::string& line) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!g.Said(line) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return g.Said(line);
    };
    ASSERT_TRUE(waitSaid(a, "waiting for ssss") && waitSaid(b, "waiting for ssss"));
    const auto started = std::chrono::steady_clock::now();
    // --overwrite: the file of an earlier run is replaced by this one's.
    const std::string file = m_dir + "/run.csv";
    std::ofstream(file) << "# an earlier run\n";
    ChildProcess child = Run({"--sample", "2,1", "--record", file, "--overwrite", "--seconds", "3",
                              "--max-loss", "100"});
    ASSERT_TRUE(x.WaitForWindow(child.Pid(), "Velmara", 20000)) << child.Output();
    EXPECT_TRUE(waitSaid(a, "received ssss")) << a.Output();
    EXPECT_TRUE(waitSaid(b, "received ssss")) << b.Output();
    ASSERT_TRUE(child.WaitExit(30000)) << "the program did not close itself";
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(0, child.ExitCode()) << child.Output();
    // The close sequence stopped both gloves and saved the project.
    EXPECT_TRUE(waitSaid(a, "received eeee")) << a.Output();
    EXPECT_TRUE(waitSaid(b, "received eeee")) << b.Output();
    Project saved;
    saved.Load();
    EXPECT_EQ(2u, saved.m_gloves.GetCount());

    // The recording holds both gloves' packets with their raw values, in order.
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::LoadRecording(file, &r, &error)) << error;
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ("left", r.gloves[0].label);
    EXPECT_EQ(51, r.gloves[0].comport);
    std::map<int, std::vector<const rec::RecordedRow*>> rows;
    for (const auto& row : r.rows)
        rows[row.gloveId].push_back(&row);
    ASSERT_EQ(2u, rows.size());
    const int fingers[2][5] = {{100, 300, 500, 700, 900}, {1, 2, 3, 4, 5}};
    const int acc[2][3] = {{1000, -2000, 16384}, {-7, 0, 7}};
    for (int g = 1; g <= 2; ++g) {
        SCOPED_TRACE(g);
        ASSERT_GT(rows[g].size(), 50u); // 100 packets a second for over a second
        for (std::size_t i = 0; i < rows[g].size(); ++i) {
            const rec::RecordedRow& row = *rows[g][i];
            if (i) {
                ASSERT_EQ(rows[g][i - 1]->seq + 1, row.seq);
            }
            for (int j = 0; j < 5; ++j)
                ASSERT_EQ(fingers[g - 1][j], row.fingerRaw[j]);
            for (int j = 0; j < 3; ++j)
                ASSERT_EQ(acc[g - 1][j], row.accRaw[j]);
        }
    }
    for (std::size_t i = 1; i < r.rows.size(); ++i)
        ASSERT_LE(r.rows[i - 1].timeUs, r.rows[i].timeUs);
}

// --profile: each glove of the run gets the profile of its hand before it samples, so that its
// very first rows carry the profile's angles and percentages; the file names the profiles.
TEST_F(CommandLineRunTest, ProfilesApplyBeforeSamplingAndReachTheRecording) {
    startup::XWindows x;
    ASSERT_TRUE(x.Ok()) << "no X display";
    ChildProcess a(VELMARA_GLOVE_SIM, {"--port", "51", "--rate", "100", "--fixed"},
                   ChildProcess::StdoutOnly());
    ChildProcess b(VELMARA_GLOVE_SIM, {"--port", "52", "--rate", "100", "--fingers", "1,2,3,4,5"},
                   ChildProcess::StdoutOnly());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(a.Said("waiting for ssss") && b.Said("waiting for ssss")) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string file = m_dir + "/profiled.csv";
    ChildProcess child = Run({"--sample", "1,2", "--record", file, "--seconds", "2", "--profile",
                              "Right S04, Left S04", "--max-loss", "100"});
    ASSERT_TRUE(child.WaitExit(60000)) << "the program did not close itself";
    EXPECT_EQ(0, child.ExitCode()) << child.Output();

    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::LoadRecording(file, &r, &error)) << error;
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ("Left S04", r.gloves[0].calibration.profile); // glove 1, a Left one
    EXPECT_EQ("Right S04", r.gloves[1].calibration.profile);
    ASSERT_TRUE(r.hasDegrees);
    // Raw readings: glove 1 100, 300, 500, 700, 900; glove 2 1 to 5. The thumb is glove 1's
    // last finger and glove 2's first.
    const double degrees[2][5] = {{9, 27, 45, 63, 54}, {3, 9, 13.5, 18, 22.5}};
    std::map<int, int> rows;
    for (const rec::RecordedRow& row : r.rows) {
        ++rows[row.gloveId];
        for (int j = 0; j < 5; ++j) {
            ASSERT_NEAR(degrees[row.gloveId - 1][j], row.degrees[j], 0.005)
                << "glove " << row.gloveId << " seq " << row.seq << " finger " << j;
        }
        if (row.seq >= 10 && row.gloveId == 1) {   // the averaging window is full
            ASSERT_NEAR(9, row.percent[0], 0.001); // (100 - 10) / 1000
        }
    }
    EXPECT_GT(rows[1], 50);
    EXPECT_GT(rows[2], 50);
    // Applied ranges are the gloves' own from then on: the close sequence saved them.
    Project saved;
    saved.Load();
    ASSERT_EQ(2u, saved.m_gloves.GetCount());
    EXPECT_EQ(10, saved.m_gloves[0].fmin[0]);
    EXPECT_EQ(1010, saved.m_gloves[0].fmax[4]);
    EXPECT_EQ(40, saved.m_gloves[1].fmax[2]);
}

// A recording that fails in an unattended run (here the file-size limit stands in for a full
// disk): the message goes to the standard error, no box waits for anyone, the run closes at its
// time and the exit code says the recording failed.
TEST_F(CommandLineRunTest, FailedRecordingEndsTheRunWithItsCodeAndNoWindowWaits) {
    startup::XWindows x;
    ASSERT_TRUE(x.Ok()) << "no X display";
    ChildProcess glove(VELMARA_GLOVE_SIM, {"--port", "51", "--rate", "200", "--fixed"},
                       ChildProcess::StdoutOnly());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!glove.Said("waiting for ssss") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(glove.Said("waiting for ssss"));
    const std::string file = m_dir + "/full.csv";
    ChildProcess child(
        "/usr/bin/prlimit",
        {"--fsize=12000", "--", VELMARA_EXE, "--sample", "1", "--record", file, "--seconds", "4"},
        startup::OutputTo(m_dir + "/output.txt"));
    ASSERT_TRUE(x.WaitForWindow(child.Pid(), "Velmara", 20000)) << child.Output();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!child.Poll()) {
        // The frame (its title says while it records), and the close sequence's untitled
        // "Stopping sampling..." notice.
        const std::string recording = "\xE2\x80\x93 Velmara";
        for (const std::string& title : x.Titles(child.Pid()))
            ASSERT_TRUE(title == "Velmara" || title.empty() ||
                        (title.size() > recording.size() &&
                         title.compare(title.size() - recording.size(), recording.size(),
                                       recording) == 0))
                << title << " waits for somebody";
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the run did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(4, child.ExitCode()) << child.Output();
    const std::string out = child.Output();
    EXPECT_NE(std::string::npos, out.find("Recording stopped. Cannot write " + file)) << out;
    std::ifstream in(m_dir + "/velmara.log");
    const std::string log(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(std::string::npos, log.find("Recording stopped. Cannot write")) << log;
    // The file keeps whole rows, and the close sequence still saved the project.
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::LoadRecording(file, &r, &error)) << error;
    EXPECT_GT(r.rows.size(), 10u);
    Project saved;
    saved.Load();
    EXPECT_EQ(2u, saved.m_gloves.GetCount());
}

// A glove whose cable is pulled during an unattended run: the exit code follows the loss
// threshold, the verdict line goes to the standard error, and the report lies beside the file.
TEST_F(CommandLineRunTest, ExitCodeFollowsTheLossThreshold) {
    startup::XWindows x;
    ASSERT_TRUE(x.Ok()) << "no X display";
    struct Case {
        std::vector<std::string> extra;
        int code;
    } cases[] = {{{}, 3}, {{"--max-loss", "0.1"}, 3}, {{"--max-loss", "100"}, 0}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.empty() ? std::string("default threshold") : c.extra[1]);
        // Pulled after 300 packets (half a second), for longer than the rest of the run.
        ChildProcess glove(
            VELMARA_GLOVE_SIM,
            {"--port", "51", "--fixed", "--unplug-after", "300", "--unplug-ms", "5000"},
            ChildProcess::StdoutOnly());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!glove.Said("waiting for ssss") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(glove.Said("waiting for ssss"));
        const std::string file = m_dir + "/quality-" + std::to_string(++run) + ".csv";
        std::vector<std::string> args{"--sample", "1", "--record", file, "--seconds", "3"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ChildProcess child = Run(args);
        ASSERT_TRUE(child.WaitExit(60000)) << "the run did not end";
        const std::string out = child.Output();
        EXPECT_EQ(c.code, child.ExitCode()) << out;
        const bool told = out.find("losses above threshold: glove 1 \"left\"") != std::string::npos;
        EXPECT_EQ(c.code == 3, told) << out;
        // The report says what happened: the glove went away and stayed away.
        std::ifstream json(m_dir + "/quality-" + std::to_string(run) + ".report.json");
        const std::string text(std::istreambuf_iterator<char>(json), {});
        EXPECT_NE(std::string::npos, text.find("\"cause\": \"unplug\"")) << text;
        EXPECT_NE(std::string::npos,
                  text.find(c.code == 3 ? "\"verdict\": \"losses\"" : "\"verdict\": \"gaps\""))
            << text;
        EXPECT_TRUE(std::ifstream(m_dir + "/quality-" + std::to_string(run) + ".report.html"));
    }
}

} // namespace
