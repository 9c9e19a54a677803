// The shared test plumbing: what the other tests rely on when they clean up and run programs.
#include "ChildProcess.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

// Removal must not go through a shell: names with quotes, spaces or "$" inside, nested
// directories, and a link out of the directory whose target must survive.
TEST(ScratchDir, RemovesEverythingInsideAndNothingOutside) {
    const ScratchDir outside("velmara-outside");
    const std::string keep = outside.File("keep");
    std::ofstream(keep) << "x";
    std::string path;
    {
        const ScratchDir dir("velmara-it's $HOME");
        path = dir.Path();
        ASSERT_TRUE(Exists(path));
        ASSERT_EQ(::mkdir(dir.File("a b").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("a b/'c'").c_str(), 0755), 0);
        std::ofstream(dir.File("a b/'c'/f;rm")) << "data";
        ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("out").c_str()), 0);
    }
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(Exists(keep)) << "removal followed a link out of the directory";
}

TEST(ChildProcess, ReportsExitCodeSignalEnvironmentAndOutput) {
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> env;
        bool captureStderr;
        int code;
        std::string output;
    } cases[] = {
        {"exit code", "echo out; exit 3", {}, true, 3, "out\n"},
        {"stderr captured", "echo out; echo err >&2", {}, true, 0, "out\nerr\n"},
        {"stderr left alone", "echo out; echo err >&2", {}, false, 0, "out\n"},
        {"ended by a signal", "kill -9 $$", {}, true, 128 + 9, ""},
        {"extra environment",
         "echo \"$VELMARA_X $HOME\"",
         {"VELMARA_X=1", "HOME=/h"},
         true,
         0,
         "1 /h\n"},
        {"program not found", "", {}, true, 127, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess::Options o;
        o.env = c.env;
        o.captureStderr = c.captureStderr;
        const std::string program = c.script.empty() ? "/nonexistent/program" : "/bin/sh";
        ChildProcess child(program, {"-c", c.script}, o);
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.WaitExit(30000));
        EXPECT_EQ(child.ExitCode(), c.code);
        EXPECT_EQ(child.Output(), c.output);
    }
}

// A child that prints more than a pipe holds must still end while the test waits for it, and
// one that never ends is stopped by the destructor.
TEST(ChildProcess, WaitReadsALargeOutputAndStopEndsAHangingChild) {
    ChildProcess chatty("/bin/sh", {"-c", "head -c 1000000 /dev/zero | tr '\\0' x"});
    ASSERT_TRUE(chatty.WaitExit(30000));
    EXPECT_EQ(chatty.Output().size(), 1000000u);

    const ScratchDir dir("velmara-child");
    ChildProcess::Options o;
    o.outputFile = dir.File("out.txt");
    ChildProcess sleeper("/bin/sh", {"-c", "echo started; exec sleep 600"}, o);
    ASSERT_TRUE(sleeper.Started());
    for (int i = 0; i < 3000 && !sleeper.Said("started"); ++i)
        ::usleep(10000);
    EXPECT_TRUE(sleeper.Said("started"));
    EXPECT_FALSE(sleeper.WaitExit(50));
    sleeper.Stop(SIGTERM);
    EXPECT_EQ(sleeper.ExitCode(), 128 + SIGTERM);
}
