// The program's side of OSC: the --osc option, the remembered settings, and the hub that runs
// the streamer and the listener and carries remote commands out on the main thread.
#include "OscHub.h"
#include "OscOption.h"
#include "OscSettings.h"
#include "ScopedEnv.h"
#include "ScratchDir.h"

#include <lo/lo.h>
#include <wx/app.h>
#include <wx/init.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

// A null host marks text that must be refused. Ports run from 1 to 65535, so the table holds both
// ends and their neighbours 0 and 65536. An IPv6 address needs brackets, which are stripped:
// "[::1]:65535" gives host "::1", while "::1:9000" is refused because nothing shows where the host
// ends.
TEST(OscOption, HostPortValues) {
    struct Case {
        const char* text;
        const char* host; // nullptr: refused
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:9000", "127.0.0.1", 9000},
        {"lab-pc.local:1", "lab-pc.local", 1},
        {"[::1]:65535", "::1", 65535},
        {"", nullptr, 0},
        {"127.0.0.1", nullptr, 0},
        {"127.0.0.1:", nullptr, 0},
        {":9000", nullptr, 0},
        {"host:0", nullptr, 0},
        {"host:65536", nullptr, 0},
        {"host:9000x", nullptr, 0},
        {"host:-1", nullptr, 0},
        {"host:99999999999", nullptr, 0},
        {"::1:9000", nullptr, 0},
        {"[::1]9000", nullptr, 0},
        {"my host:9000", nullptr, 0},
    };
    for (const Case& c : cases) {
        HostPort hp;
        std::string error;
        const bool ok = ParseHostPort(c.text, &hp, &error);
        EXPECT_EQ(ok, c.host != nullptr) << c.text;
        // hp is read only after success. After a refusal just the message is checked, so the test
        // fixes nothing about what hp holds then.
        if (ok) {
            EXPECT_EQ(hp.host, c.host);
            EXPECT_EQ(hp.port, c.port);
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

namespace {
class TempDir : public ::testing::Test {
protected:
    // Must stay above m_dir: members are initialised in declaration order, and m_dir's initialiser
    // reads m_scratch.Path().
    ScratchDir m_scratch{"velmara-osc-glue"};
    const std::string m_dir = m_scratch.Path();
};
using OscSettingsFile = TempDir;
} // namespace

TEST_F(OscSettingsFile, RemembersEveryFieldAndRefusesBadOnes) {
    const std::string path = m_dir + "/streaming.ini";
    OscSettings s;
    s.streaming = true;
    s.stream = StreamSettings{"lab-pc.local", 7000, 60, "/lab2"};
    s.control = true;
    s.controlAddress = "0.0.0.0";
    s.controlPort = 9100;
    s.controlAllowed = "192.168.1.20, fe80::1";
    ASSERT_TRUE(SaveOscSettings(path, s));
    const OscSettings back = LoadOscSettings(path);
    EXPECT_TRUE(back.streaming);
    EXPECT_EQ(back.stream.host, "lab-pc.local");
    EXPECT_EQ(back.stream.port, 7000);
    EXPECT_EQ(back.stream.maxRate, 60);
    EXPECT_EQ(back.stream.prefix, "/lab2");
    EXPECT_TRUE(back.control);
    EXPECT_EQ(back.controlAddress, "0.0.0.0");
    EXPECT_EQ(back.controlPort, 9100);
    EXPECT_EQ(back.controlAllowed, "192.168.1.20, fe80::1");

    // A file edited by hand: each bad field falls back to its default, the good ones stay.
    std::ofstream(path) << "[Streaming]\nOn=1\nHost=\nPort=70000\nRate=45\nPrefix=no slash\n"
                           "[Control]\nOn=0\nAddress=127.0.0.2\nPort=0\nAllowed=10.0.0.1, lab-pc\n";
    // The stream above is a temporary, closed at the end of its statement, so the file is complete
    // before it is read. Control port 0 counts as bad in a file, although the hub accepts 0 when
    // it is set directly, as the OscHub test below does.
    const OscSettings fixed = LoadOscSettings(path);
    const OscSettings defaults;
    EXPECT_TRUE(fixed.streaming);
    EXPECT_EQ(fixed.stream.host, defaults.stream.host);
    EXPECT_EQ(fixed.stream.port, defaults.stream.port);
    EXPECT_EQ(fixed.stream.maxRate, defaults.stream.maxRate);
    EXPECT_EQ(fixed.stream.prefix, defaults.stream.prefix);
    EXPECT_FALSE(fixed.control);
    // Fields are judged one by one: this address is kept although the port beside it is refused.
    EXPECT_EQ(fixed.controlAddress, "127.0.0.2");
    EXPECT_EQ(fixed.controlPort, defaults.controlPort);
    EXPECT_EQ(fixed.controlAllowed, "") << "a list with a name in it: nobody but this machine";
    // No file: the defaults, with both halves off and the listener on loopback.
    const OscSettings none = LoadOscSettings(m_dir + "/missing.ini");
    EXPECT_FALSE(none.streaming);
    EXPECT_FALSE(none.control);
    EXPECT_EQ(none.controlAddress, "127.0.0.1");
    EXPECT_EQ(none.stream.port, 9000);
    EXPECT_EQ(none.controlPort, 9001);
}

// The settings library puts a relative file name under the home directory: a relative WINDIR
// must still keep streaming.ini in the folder of that name under the working directory.
TEST_F(OscSettingsFile, ARelativeFolderKeepsTheFileUnderTheWorkingDirectory) {
    // HOME points to a second scratch folder, so a file written to the wrong place can be found
    // there and the real home directory is not involved. The scopes below end in reverse order,
    // before this folder's object does.
    ScratchDir home("velmara-osc-home");
    ScopedEnv homeEnv("HOME", home.Path().c_str());
    ScopedWorkingDir inside(m_dir);
    ScopedEnv windir("WINDIR", "lab");
    // Read while the directory change is in force; earlier, Current() would give the folder the
    // test program was started in.
    const std::string expected = ScopedWorkingDir::Current() + "/lab/streaming.ini";
    EXPECT_EQ(expected, OscSettingsPath());
    OscSettings s;
    s.streaming = true;
    s.stream.host = "lab-pc.local";
    ASSERT_TRUE(SaveOscSettings(OscSettingsPath(), s));
    EXPECT_TRUE(std::ifstream(expected)) << "not written where the folder is";
    EXPECT_FALSE(std::ifstream(home.Path() + "/lab/streaming.ini")) << "written under home";
    const OscSettings back = LoadOscSettings(OscSettingsPath());
    EXPECT_TRUE(back.streaming);
    EXPECT_EQ("lab-pc.local", back.stream.host);
}

namespace {
// Records what the remote commands asked for, and on which thread.
struct Recorded : RemoteActions {
    // The two vectors grow together: threads[i] is the thread that made calls[i]. There is no
    // lock, because the calls are expected on the same thread that reads the vectors in the wait
    // loop.
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    void Add(std::string call) {
        calls.push_back(std::move(call));
        threads.push_back(std::this_thread::get_id());
    }
    std::string StartRecording(const std::string& f) override {
        Add("record " + f);
        return std::string();
    }
    void StopRecording() override { Add("stop"); }
    void PlaceMarker(const std::string& t) override { Add("marker " + t); }
    void StartSampling(int id) override { Add("sample " + std::to_string(id)); }
    void StopSampling(int id) override { Add("unsample " + std::to_string(id)); }
};
} // namespace

TEST(OscHub, RemoteCommandsRunOnTheMainThreadInOrder) {
    // The hub gets pointers to the handler and the actions, so both are declared before it and
    // outlive it.
    wxEvtHandler gui;
    Recorded actions;
    OscHub hub(&gui, &actions);
    OscSettings s;
    s.control = true;
    s.controlPort = 0; // any free port
    ASSERT_EQ(hub.Apply(s), "");
    ASSERT_TRUE(hub.Control().Running());

    // With port 0 the system picks the number, so it is known only once Apply has started the
    // listener.
    const std::string port = std::to_string(hub.Control().Port());
    lo_address to = lo_address_new("127.0.0.1", port.c_str());
    // Six messages go out but five calls are expected: the marker with a float in place of a
    // string becomes no action and is the one counted by Ignored().
    lo_send(to, "/velmara/sample/start", "i", 2);
    lo_send(to, "/velmara/record/start", "");
    lo_send(to, "/velmara/marker", "s", "cue");
    lo_send(to, "/velmara/marker", "f", 1.0f);
    lo_send(to, "/velmara/record/stop", "");
    lo_send(to, "/velmara/sample/stop", "i", 2);
    lo_address_free(to);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // No main loop runs in this test, so the commands waiting for the main thread must be pumped
    // here; without that, calls would stay empty. The deadline turns a lost message into a failed
    // comparison rather than a hang.
    while (actions.calls.size() < 5 && std::chrono::steady_clock::now() < deadline) {
        wxAppConsole::GetInstance()->ProcessPendingEvents(); // a console app here, not a wxApp
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // "record " ends in a space because record/start was sent without an argument, which reaches
    // StartRecording as an empty string.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"sample 2", "record ", "marker cue", "stop",
                                                       "unsample 2"}));
    for (const auto& id : actions.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(hub.Control().Ignored(), 1u);
}

// Apply returns an empty string when all went well, otherwise text naming the half that failed.
// One hub goes through every step, so each Apply is also a change from the state the last one
// left.
TEST(OscHub, ApplyStartsStopsAndReportsProblems) {
    wxEvtHandler gui;
    Recorded actions;
    OscHub hub(&gui, &actions);
    OscSettings s;
    s.streaming = true;
    EXPECT_EQ(hub.Apply(s), "");
    const OscStreamer* first = hub.Streamer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hub.Apply(s), ""); // unchanged: the same streamer goes on
    EXPECT_EQ(hub.Streamer(), first);

    s.stream.prefix = "bad prefix";
    // A refused setting also ends the streamer that was running: the hub does not go on sending
    // with the old prefix.
    EXPECT_NE(hub.Apply(s).find("Streaming"), std::string::npos);
    EXPECT_EQ(hub.Streamer(), nullptr);

    // A real listener on a port the system chose makes that port certain to be in use, with no
    // fixed number that might clash on another machine.
    ControlServer taken([](const ControlCommand&) {});
    std::string error;
    ASSERT_TRUE(taken.Start("127.0.0.1", 0, &error));
    s.stream.prefix = "/velmara";
    s.control = true;
    s.controlPort = taken.Port();
    // The halves are independent: with the prefix repaired streaming comes back, while the
    // listener fails on the taken port and is the only one reported.
    const std::string problems = hub.Apply(s);
    EXPECT_EQ(problems.find("Streaming"), std::string::npos) << problems;
    EXPECT_NE(problems.find("Remote control"), std::string::npos) << problems;
    EXPECT_NE(hub.Streamer(), nullptr);
    EXPECT_FALSE(hub.Control().Running());

    s.streaming = false;
    s.control = false;
    // Switching off a half that had failed to start is no problem to report either.
    EXPECT_EQ(hub.Apply(s), "");
    EXPECT_EQ(hub.Streamer(), nullptr);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Creates the console application object that the hub test reaches through
    // wxAppConsole::GetInstance(). It has to live until RUN_ALL_TESTS has returned, since its
    // destructor shuts the library down.
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
