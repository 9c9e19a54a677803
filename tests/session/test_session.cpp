// The session without a window: its operations over a virtual glove on a pseudo-terminal and a
// port that leads nowhere, what its listeners hear and in which order, and the close that
// joins every thread.
#include "GloveLink.h"
#include "GloveOnThread.h"
#include "Messages.h"
#include "PendingWork.h"
#include "ReplayPlayer.h"
#include "ScopedWinDir.h"
#include "SerialPort.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kLivePort = 5;    // a virtual glove streams here
constexpr int kMissingPort = 6; // leads nowhere: its thread retries until stopped

// What the session queued for the GUI thread runs while a test waits.
using basetest::PumpUntil;

// Writes down every call, in order, with the selection the session had at that moment.
class Recorder : public SessionListener {
public:
    explicit Recorder(Session& session) : m_session(session) { m_session.Subscribe(this); }
    ~Recorder() override { m_session.Unsubscribe(this); }
    void GlovesChanged() override { calls.push_back("gloves"); }
    void LinkStatesChanged() override { calls.push_back("links"); }
    void SelectionChanged() override {
        calls.push_back("selection " + std::to_string(m_session.SelectedId()));
    }
    void ReplayChanged() override { calls.push_back("replay"); }
    // The calls since the last Take, and the record emptied.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;

private:
    Session& m_session;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldSink = SetMessageSink([this](const wxString& text) { messages.push_back(text); });
        std::error_code error;
        std::filesystem::create_directories(winDir.File("ports"), error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(0, symlink("/nonexistent/velmara-no-device", PortLinkPath(kMissingPort).c_str()));
        ASSERT_TRUE(glove.Ok()) << glove.Error();
        project.AddGlove("live", kLivePort, 0);
        project.AddGlove("missing", kMissingPort, 1);
        live = project.m_gloves.Item(0).id;
        missing = project.m_gloves.Item(1).id;
        session.SyncLinks();
    }
    void TearDown() override { SetMessageSink(m_oldSink); }

    LinkState StateOf(int id) const {
        const std::shared_ptr<GloveLink> link = session.LinkOf(id);
        return link ? link->State() : LinkState::Stopped;
    }
    uint64_t PacketsOf(int id) const {
        const std::shared_ptr<GloveLink> link = session.Links().Find(id);
        return link ? link->Stats().packets : 0;
    }

    ScopedWinDir winDir{"velmara-session"};
    glovesim::GloveOnThread glove{glovesim::SimOptions{}, PortLinkPath(kLivePort)};
    std::vector<wxString> messages;
    // Quick to notice a stop, so the test waits little for each.
    Session session{Session::Options{nullptr, {}, SerialTimeouts{200, 100}}};
    Project& project = session.GetProject();
    int live = 0, missing = 0;

private:
    MessageSink m_oldSink;
};

TEST_F(SessionTest, SelectStartAndStopActOnTheGloveAndTellTheListeners) {
    Recorder heard(session);
    EXPECT_FALSE(session.Select(999)) << "no glove has that id";
    EXPECT_TRUE(heard.Take().empty());
    ASSERT_TRUE(session.Select(live));
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"selection " + std::to_string(live)});
    EXPECT_EQ(project.m_selectedGlove.load(), &project.m_gloves.Item(0));
    EXPECT_TRUE(session.LinkOf(live)->OnDisplay());
    EXPECT_FALSE(session.LinkOf(missing)->OnDisplay());

    ASSERT_TRUE(session.CanStart(live));
    EXPECT_EQ(Session::StartResult::Started, session.Start(live));
    EXPECT_TRUE(project.m_gloves.Item(0).sampling);
    EXPECT_FALSE(session.CanStart(live));
    EXPECT_EQ(Session::StartResult::Busy, session.Start(live)) << "one thread per glove";
    EXPECT_EQ(Session::StartResult::NoGlove, session.Start(999));
    EXPECT_EQ(1, session.ThreadCount());
    ASSERT_TRUE(PumpUntil([&] { return PacketsOf(live) > 20; })) << PacketsOf(live);
    EXPECT_EQ(LinkState::Streaming, StateOf(live));

    // The one listing holds every glove's stream; the sampling ones are what streaming out
    // follows.
    const std::vector<GloveStream> streams = session.Streams();
    ASSERT_EQ(2u, streams.size());
    int sampling = 0;
    for (const GloveStream& s : streams) {
        // A glove that never sampled keeps no ring (a project may hold thousands of them).
        EXPECT_EQ(s.gloveId == live, s.ring != nullptr) << s.gloveId;
        EXPECT_FALSE(s.replay);
        sampling += Sampling(s);
        if (s.gloveId == live) {
            EXPECT_EQ(LinkState::Streaming, s.state);
            EXPECT_EQ(s.ring, session.LinkOf(live)->Stream()) << "the link's own ring";
        }
    }
    EXPECT_EQ(1, sampling);

    heard.Take();
    session.Stop(live);
    EXPECT_FALSE(project.m_gloves.Item(0).sampling);
    ASSERT_TRUE(PumpUntil([&] { return !session.Running(live); }));
    EXPECT_EQ(LinkState::Stopped, StateOf(live));
    EXPECT_TRUE(PumpUntil([&] { return glove.Stats().stops == 1; })) << "the glove was told";
    // The state changes came to the listeners on this thread, as link notices.
    const std::vector<std::string> calls = heard.Take();
    ASSERT_FALSE(calls.empty());
    for (const std::string& call : calls)
        EXPECT_EQ("links", call);

    // A run that has let go can start again; its table entry is given back first.
    EXPECT_EQ(Session::StartResult::Started, session.Start(live));
    EXPECT_EQ(1, session.ThreadCount());
    ASSERT_TRUE(PumpUntil([&] { return glove.Stats().starts == 2; }));
}

// Removing a streaming glove never waits for its thread: the glove stays listed as stopping
// until the thread lets go, then leaves with a link-state notice.
TEST_F(SessionTest, RemovingAStreamingGloveKeepsItStoppingUntilItsThreadLetsGo) {
    ASSERT_TRUE(session.Select(live));
    ASSERT_EQ(Session::StartResult::Started, session.Start(live));
    ASSERT_TRUE(PumpUntil([&] { return PacketsOf(live) > 20; }));
    Recorder heard(session);

    DataGlove& record = project.m_gloves.Item(0);
    {
        // Held in its next packet: the thread cannot let go while this thread holds the lock.
        std::unique_lock<std::mutex> stuck(record.lock);
        EXPECT_EQ(Session::RemoveResult::Removed, session.Remove(live));
        EXPECT_TRUE(session.Running(live)) << "the removal waited for the thread";
        // The selection goes first, then the list: a view never shows a removed glove selected.
        EXPECT_EQ(heard.Take(), (std::vector<std::string>{"selection -1", "gloves"}));
        EXPECT_EQ(nullptr, project.m_selectedGlove.load());
        EXPECT_EQ(1u, project.m_gloves.GetCount());
        const std::vector<SessionGlove> gloves = session.Gloves();
        ASSERT_EQ(2u, gloves.size());
        EXPECT_EQ(missing, gloves[0].record->id);
        EXPECT_EQ(SessionGlove::Kind::Project, gloves[0].kind);
        EXPECT_EQ(live, gloves[1].record->id);
        EXPECT_EQ(SessionGlove::Kind::Stopping, gloves[1].kind);
        EXPECT_FALSE(session.Select(live)) << "a glove on its way out cannot be selected";
        EXPECT_EQ(Session::RemoveResult::NoGlove, session.Remove(live));
    }
    ASSERT_TRUE(PumpUntil([&] { return session.Gloves().size() == 1; }));
    EXPECT_FALSE(session.Running(live));
    EXPECT_EQ(nullptr, session.Links().Find(live));
    const std::vector<std::string> calls = heard.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("links", calls.back());
    EXPECT_TRUE(PumpUntil([&] { return glove.Stats().stops == 1; })) << "the glove was told";
}

// Each glove's id and kind, in the listing's order.
std::vector<std::pair<int, SessionGlove::Kind>> Listed(const std::vector<SessionGlove>& gloves) {
    std::vector<std::pair<int, SessionGlove::Kind>> out;
    for (const SessionGlove& g : gloves)
        out.emplace_back(g.record->id, g.kind);
    return out;
}

// What the views list: the project's gloves, then the replay's, never one on its way out.
TEST_F(SessionTest, TheGlovesToShowLeaveOutTheStoppingOnes) {
    using Kind = SessionGlove::Kind;
    rec::Recording recording;
    rec::GloveInfo recorded;
    recorded.id = live; // the replay plays it under an id of its own
    recorded.label = "recorded";
    recording.gloves.push_back(recorded);
    auto player = std::make_unique<rec::ReplayPlayer>(recording, [&](const rec::GloveInfo& info) {
        return session.Replay().TargetFor(info, "replay.csv");
    });
    session.FollowReplay(player.get());
    const int replayed = session.Replay().IdOf(live);
    ASSERT_NE(-1, replayed);
    ASSERT_NE(live, replayed);
    EXPECT_EQ(Listed(session.GlovesToShow()),
              (std::vector<std::pair<int, Kind>>{
                  {live, Kind::Project}, {missing, Kind::Project}, {replayed, Kind::Replay}}));

    ASSERT_EQ(Session::StartResult::Started, session.Start(live));
    ASSERT_TRUE(PumpUntil([&] { return PacketsOf(live) > 20; }));
    {
        // Held in its next packet, so that the removed glove stays stopping.
        std::unique_lock<std::mutex> stuck(project.m_gloves.Item(0).lock);
        ASSERT_EQ(Session::RemoveResult::Removed, session.Remove(live));
        ASSERT_EQ(Listed(session.Gloves()),
                  (std::vector<std::pair<int, Kind>>{
                      {missing, Kind::Project}, {replayed, Kind::Replay}, {live, Kind::Stopping}}));
        EXPECT_EQ(Listed(session.GlovesToShow()),
                  (std::vector<std::pair<int, Kind>>{{missing, Kind::Project},
                                                     {replayed, Kind::Replay}}));
    }
    // As the program closes a replay: the player's thread lets go of the replayed records
    // before they are dropped from the list.
    player.reset();
    session.FollowReplay(nullptr);
    EXPECT_EQ(Listed(session.GlovesToShow()),
              (std::vector<std::pair<int, Kind>>{{missing, Kind::Project}}));
}

// The close: every glove's flag is cleared before the wait, the wait ends only once every thread
// has let go (a streaming one and one that retries a missing port), and nothing starts after.
TEST_F(SessionTest, StopAllAndJoinEndsEveryThreadAndRefusesNewStarts) {
    ASSERT_EQ(Session::StartResult::Started, session.Start(live));
    ASSERT_EQ(Session::StartResult::Started, session.Start(missing));
    ASSERT_TRUE(PumpUntil(
        [&] { return PacketsOf(live) > 20 && StateOf(missing) == LinkState::CannotOpen; }));
    // The missing port's first failure reaches the operator once, on this thread.
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_TRUE(messages[0].StartsWith("Warning: Cannot open selected comport")) << messages[0];

    bool flagsClearedFirst = false;
    session.StopAllAndJoin(0, [&] {
        flagsClearedFirst =
            !project.m_gloves.Item(0).sampling && !project.m_gloves.Item(1).sampling;
    });
    EXPECT_TRUE(flagsClearedFirst);
    EXPECT_EQ(0, session.ThreadCount());
    EXPECT_FALSE(session.Running(live));
    EXPECT_FALSE(session.Running(missing));
    EXPECT_TRUE(PumpUntil([&] { return glove.Stats().stops == 1; })) << "the glove was told";
    EXPECT_EQ(Session::StartResult::Closing, session.Start(live));
    EXPECT_FALSE(session.CanStart(live));
    EXPECT_EQ(1u, messages.size()) << "a retrying port tells the operator once";

    session.RemoveAllGloves();
    EXPECT_TRUE(session.Gloves().empty());
    EXPECT_TRUE(session.Streams().empty());
}

// A listener may leave in the middle of a notification (a view closed by another's call): it
// hears nothing more, and the others still hear this one.
TEST_F(SessionTest, AListenerThatLeavesDuringACallHearsNothingMore) {
    struct Leaver : SessionListener {
        Session* session = nullptr;
        int heard = 0;
        void GlovesChanged() override {
            ++heard;
            session->Unsubscribe(this);
        }
    };
    Leaver leaver;
    leaver.session = &session;
    session.Subscribe(&leaver);
    Recorder after(session);
    session.SyncLinks();
    session.SyncLinks();
    EXPECT_EQ(1, leaver.heard);
    EXPECT_EQ(after.Take(), (std::vector<std::string>{"gloves", "gloves"}));
}

} // namespace
