// The Hand pane where no OpenGL can be had: it says so in a sentence and the program goes on.
// Each case gets an X server of its own, so it needs none from the test run.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// An Xvfb with or without the GLX extension, on a display number it chose itself (and wrote
// to its standard output: -displayfd 1).
class OwnServer {
public:
    explicit OwnServer(bool glx) {
        std::vector<std::string> args = {"-displayfd", "1", "-nolisten", "tcp",
                                         "-screen",    "0", "640x480x24"};
        if (!glx)
            args.insert(args.end(), {"-extension", "GLX"});
        m_server = std::make_unique<ChildProcess>(XVFB_PATH, args, ChildProcess::StdoutOnly());
        // 30 s: a busy machine starts it slowly.
        for (int i = 0; i < 300 && m_server->Running(); ++i) {
            const std::string& out = m_server->Output();
            if (!out.empty() && out.back() == '\n') {
                m_display = ":" + out.substr(0, out.size() - 1);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    const std::string& Display() const { return m_display; }

private:
    std::unique_ptr<ChildProcess> m_server;
    std::string m_display;
};

// The probe's one line, with the text's line breaks (the pane wraps it) made spaces.
std::string ProbeSays(const std::string& display, std::vector<std::string> env, int* code) {
    ChildProcess::Options options = ChildProcess::StdoutOnly();
    env.push_back("DISPLAY=" + display);
    options.env = env;
    ChildProcess probe(HAND_PROBE_PATH, {}, options);
    EXPECT_TRUE(probe.WaitExit(60000)) << "the probe hung";
    *code = probe.ExitCode();
    std::string said = probe.Output();
    for (char& c : said)
        if (c == '\n')
            c = ' ';
    return said;
}

} // namespace

TEST(HandFallback, NoOpenGLIsSaidInThePane) {
    struct Case {
        const char* what;
        bool glx;
        std::vector<std::string> env;
        const char* says;
    };
    const Case cases[] = {
        {"a display without GLX", false, {}, "it has no GLX extension"},
        // Mesa told to offer no more than OpenGL 3.0: the 3.3 core context is refused.
        {"a driver without OpenGL 3.3",
         true,
         {"MESA_GL_VERSION_OVERRIDE=3.0"},
         "no OpenGL 3.3 core context could be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnServer server(c.glx);
        ASSERT_FALSE(server.Display().empty()) << "no Xvfb could be started";
        int code = -1;
        const std::string said = ProbeSays(server.Display(), c.env, &code);
        EXPECT_EQ(code, 0) << said;
        EXPECT_EQ(said.rfind("fallback: The 3D hand needs OpenGL 3.3", 0), 0u) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("GDK_BACKEND=x11"), std::string::npos) << said;
    }
}

TEST(HandFallback, TheSameProbeDrawsWhereOpenGLIsThere) {
    OwnServer server(true);
    ASSERT_FALSE(server.Display().empty()) << "no Xvfb could be started";
    int code = -1;
    const std::string said = ProbeSays(server.Display(), {}, &code);
    EXPECT_EQ(code, 0) << said;
    EXPECT_EQ(said.rfind("drawn: ", 0), 0u) << said;
}
