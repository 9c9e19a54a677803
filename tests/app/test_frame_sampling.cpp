// The frame with real sampling threads on virtual gloves: saving while sampling, closing while
// a glove streams, the display clock's frames of a moving and a still hand, and many
// start/stop cycles in one run.
#include "test_frame_support.h"

#include "AccPanel.h"
#include "CommandIds.h"
#include "FingerPanel.h"
#include "HandPane.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"
#include "SamplingThread.h"
#include "SamplingThreads.h"

#include <algorithm>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

const int kStreamPort = 4;
const int kMissingPort = 7;

SamplingThread* ThreadOf(MyFrame* frame, const DataGlove* glove) {
    for (int i = 0; i < frame->GetSession().ThreadCount(); ++i)
        if (&g_samplingThreads[i]->Link().Record() == glove)
            return g_samplingThreads[i];
    return nullptr;
}

uint64_t Packets(MyFrame* frame, const DataGlove* glove) {
    const std::shared_ptr<GloveLink> link = frame->GetSession().Links().Find(glove->id);
    return link ? link->Stats().packets : 0;
}

bool DecodedAtLeast(MyFrame* frame, const DataGlove* glove, uint64_t n) {
    return guitest::PumpUntil([&] { return Packets(frame, glove) >= n; });
}

class FrameSamplingTest : public FrameTest {};

TEST_F(FrameSamplingTest, SaveDataWhileSamplingLeavesTheThreadStreaming) {
    VirtualGlove sim(kStreamPort, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("streaming", kStreamPort, 0);
    frame->Parts().gloveList->RefreshList();
    StartFromList(frame, 0);
    DataGlove* glove = &frame->GetSession().GetProject().m_gloves.Item(0);
    ASSERT_TRUE(DecodedAtLeast(frame, glove, 5));

    ChooseMenu(frame, ID_MENU_SAVE);
    const std::vector<uint8_t> bytes = ReadFileBytes(m_dir.ProjectFile());
    const ParsedProject parsed = DecodeProject(bytes.data(), bytes.size());
    ASSERT_EQ(1u, parsed.gloves.size());
    EXPECT_EQ("streaming", parsed.gloves[0].label);

    SamplingThread* thread = ThreadOf(frame, glove);
    ASSERT_NE(nullptr, thread);
    const uint64_t before = Packets(frame, glove);
    EXPECT_TRUE(DecodedAtLeast(frame, glove, before + 5));
    EXPECT_TRUE(thread->m_running);
    EXPECT_TRUE(glove->sampling);
    EXPECT_EQ(0u, sim.Stats().stops.load());
}

// Closing while a glove streams: the file gets the ranges as they are, the glove is told to
// stop, and the frame goes only after its thread has finished with the record.
TEST_F(FrameSamplingTest, CloseWhileStreamingStopsTheGloveAndSavesItsRanges) {
    VirtualGlove sim(kStreamPort, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("calibrated", kStreamPort, 1);
    frame->Parts().gloveList->RefreshList();
    StartFromList(frame, 0);
    DataGlove* glove = &frame->GetSession().GetProject().m_gloves.Item(0);
    // Learn once the averaging window holds only the fixed values.
    ASSERT_TRUE(DecodedAtLeast(frame, glove, 15));
    Press(frame->Parts().gloveList->m_selfCalButton);
    const uint64_t at = Packets(frame, glove);
    ASSERT_TRUE(DecodedAtLeast(frame, glove, at + 15));
    const GloveValues learnt = glove->Snapshot();
    const int expectMin[5] = {100, 300, 500, 511, 511};
    const int expectMax[5] = {512, 512, 512, 700, 900};
    for (int j = 0; j < 5; ++j) {
        ASSERT_EQ(expectMin[j], learnt.fmin[j]) << "finger " << j;
        ASSERT_EQ(expectMax[j], learnt.fmax[j]) << "finger " << j;
    }

    const auto begin = Clock::now();
    ChooseMenu(frame, ID_MENU_EXIT);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count(),
              1000);
    EXPECT_EQ(0, frame->GetSession().ThreadCount());
    EXPECT_EQ(0u, frame->GetSession().GetProject().m_gloves.GetCount());
    EXPECT_EQ(nullptr, frame->GetSession().GetProject().m_selectedGlove.load());
    ASSERT_TRUE(WaitUntilGone());
    EXPECT_TRUE(guitest::PumpUntil([&] { return sim.Stats().stops.load() == 1; }, 20000));
    EXPECT_EQ(1u, sim.Stats().starts.load());

    const std::vector<uint8_t> bytes = ReadFileBytes(m_dir.ProjectFile());
    const ParsedProject parsed = DecodeProject(bytes.data(), bytes.size());
    ASSERT_EQ(1u, parsed.gloves.size());
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(expectMin[j], parsed.gloves[0].fmin[j]) << "finger " << j;
        EXPECT_EQ(expectMax[j], parsed.gloves[0].fmax[j]) << "finger " << j;
    }
}

// A frame that goes without its close sequence still stops and joins its threads before the
// records and the frame they point into are gone.
TEST_F(FrameSamplingTest, DestroyedFrameJoinsItsThreadsFirst) {
    VirtualGlove sim(kStreamPort, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("streaming", kStreamPort, 0);
    frame->Parts().gloveList->RefreshList();
    StartFromList(frame, 0);
    ASSERT_TRUE(DecodedAtLeast(frame, &frame->GetSession().GetProject().m_gloves.Item(0), 5));
    frame->Destroy();
    ASSERT_TRUE(WaitUntilGone(10000));
    EXPECT_EQ(nullptr, g_samplingThreads[0]);
    EXPECT_TRUE(guitest::PumpUntil([&] { return sim.Stats().stops.load() == 1; }, 20000));
}

// What the display clock drew, per frame: the windows of the views that drew in it. Shared
// with the clock's hooks, which outlive a test body until the frame closes in TearDown.
struct ClockFrames {
    std::vector<std::set<const wxWindow*>> frames;
    static std::shared_ptr<ClockFrames> Hook(DisplayClock& clock) {
        auto f = std::make_shared<ClockFrames>();
        clock.onFrameStart = [f] { f->frames.emplace_back(); };
        clock.onDrawn = [f](wxWindow& window) {
            if (!f->frames.empty())
                f->frames.back().insert(&window);
        };
        return f;
    }
    int Draws(const wxWindow* window) const {
        int n = 0;
        for (const auto& f : frames)
            n += static_cast<int>(f.count(window));
        return n;
    }
    bool AllInOneFrame(std::initializer_list<const wxWindow*> windows) const {
        for (const auto& f : frames)
            if (std::all_of(windows.begin(), windows.end(),
                            [&](const wxWindow* w) { return f.count(w) > 0; }))
                return true;
        return false;
    }
};

// New values of the selected glove reach every live view at the clock's ticks, the three
// together in one pass, by either way of drawing; no refresh notification is queued for them.
TEST_F(FrameSamplingTest, MovingGloveMovesEveryViewAtTheTick) {
    VirtualGlove sim(kStreamPort, glovesim::SimOptions{});
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    const FrameParts parts = frame->Parts();
    DisplayClock& clock = *parts.clock;
    const auto drawn = ClockFrames::Hook(clock);
    auto notifications = std::make_shared<int>(0);
    frame->Bind(
        wxEventTypeTag<wxCommandEvent>(wxEVT_NULL),
        [notifications](wxCommandEvent& e) {
            ++*notifications;
            e.Skip();
        },
        ID_REFRESH_DISPLAYS);
    frame->GetSession().GetProject().AddGlove("moving", kStreamPort, 0);
    parts.gloveList->RefreshList();
    StartFromList(frame, 0);
    const wxWindow* views[] = {parts.finger, parts.acc, parts.history->Panel()->Canvas()};
    for (const FramePath path : {FramePath::Direct, FramePath::Paint}) {
        SCOPED_TRACE(path == FramePath::Direct ? "straight onto the windows" : "through paints");
        clock.SetPath(path);
        guitest::Pump(50);
        drawn->frames.clear();
        EXPECT_TRUE(guitest::PumpUntil([&] {
            return drawn->Draws(views[0]) >= 10 && drawn->Draws(views[1]) >= 10 &&
                   drawn->Draws(views[2]) >= 10 &&
                   drawn->AllInOneFrame({views[0], views[1], views[2]});
        }));
    }
    EXPECT_EQ(*notifications, 0) << "the sampling thread queued refresh notifications";
    Press(parts.gloveList->m_stopButton);
    EXPECT_TRUE(guitest::PumpUntil([&] { return sim.Stats().stops.load() == 1; }));
}

// A hand held still draws nothing, though its packets keep coming and the clock keeps
// ticking: every view's check finds its inputs unchanged, the 3D hand's included, and the
// History pane's charts once the still values fill its window.
TEST_F(FrameSamplingTest, StillGloveDrawsNothing) {
    VirtualGlove sim(kStreamPort, VirtualGlove::Fixed(576));
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    const FrameParts parts = frame->Parts();
    const auto drawn = ClockFrames::Hook(*parts.clock);
    parts.history->Panel()->SelectWindow(0); // the shortest window fills soonest
    ChooseMenu(frame, ID_MENU_VIEW_HAND);    // the 3D hand too
    handview::HandPanel* hand = parts.hand->Panel();
    ASSERT_TRUE(guitest::PumpUntil([&] { return hand->IsShownOnScreen(); }));
    frame->GetSession().GetProject().AddGlove("still", kStreamPort, 0);
    parts.gloveList->RefreshList();
    StartFromList(frame, 0);
    DataGlove* glove = &frame->GetSession().GetProject().m_gloves.Item(0);
    const history::HistoryStore& store = parts.history->Store();
    // Streaming, and the still values across the whole window and then some.
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            const history::TraceHistory* t = store.Find(glove->id);
            return t && t->Size() > 0 &&
                   t->Newest().timeNs - t->FlatSinceNs() > 3 * history::kSecondNs;
        },
        30000));
    for (const FramePath path : {FramePath::Direct, FramePath::Paint}) {
        SCOPED_TRACE(path == FramePath::Direct ? "straight onto the windows" : "through paints");
        parts.clock->SetPath(path); // draws every view once more
        guitest::Pump(200);
        drawn->frames.clear();
        const uint64_t before = Packets(frame, glove);
        ASSERT_TRUE(DecodedAtLeast(frame, glove, before + 300));
        EXPECT_GE(drawn->frames.size(), 5u) << "the clock rested while packets came";
        EXPECT_EQ(drawn->Draws(parts.finger), 0);
        EXPECT_EQ(drawn->Draws(parts.acc), 0);
        EXPECT_EQ(drawn->Draws(parts.history->Panel()->Canvas()), 0);
        EXPECT_EQ(drawn->Draws(hand), 0);
    }
    Press(parts.gloveList->m_stopButton);
    EXPECT_TRUE(guitest::PumpUntil([&] { return sim.Stats().stops.load() == 1; }));
}

// Every start takes a table entry; ended threads give theirs back, so sampling still starts
// after more starts than the table has entries.
TEST_F(FrameSamplingTest, ManyStartStopCyclesStillStartSampling) {
    MakeMissingPort(kMissingPort);
    VirtualGlove sim(kStreamPort, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("absent", kMissingPort, 0);
    frame->GetSession().GetProject().AddGlove("present", kStreamPort, 0);
    frame->Parts().gloveList->RefreshList();
    LogRecorder log;
    SelectRow(frame, 0);
    const int cycles = 300;
    for (int i = 0; i < cycles; ++i) {
        Press(frame->Parts().gloveList->m_startButton);
        ASSERT_TRUE(guitest::PumpUntil([&] { return int(guitest::Messages().size()) == i + 1; }))
            << "cycle " << i;
        Press(frame->Parts().gloveList->m_stopButton);
        ASSERT_LE(frame->GetSession().ThreadCount(), kSamplingThreadSlots);
        // Start comes back once the run has let go of the glove.
        ASSERT_TRUE(guitest::PumpUntil([&] {
            return frame->Parts().gloveList->m_startButton->IsEnabled();
        })) << "cycle "
            << i;
    }
    for (const wxString& m : guitest::Messages())
        ASSERT_EQ("Warning: Cannot open selected comport", m.BeforeFirst('\n'));
    EXPECT_EQ(0, log.Count(wxLOG_Error, "Can't create sampling thread!"));

    SelectRow(frame, 1);
    Press(frame->Parts().gloveList->m_startButton);
    DataGlove* present = &frame->GetSession().GetProject().m_gloves.Item(1);
    EXPECT_TRUE(DecodedAtLeast(frame, present, 5));
    EXPECT_EQ(1u, sim.Stats().starts.load());
    EXPECT_LT(frame->GetSession().ThreadCount(), 10) << "ended threads were not given back";
}

} // namespace
