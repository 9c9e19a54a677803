// The frame with real sampling threads on virtual gloves: saving while sampling, closing while
// a glove streams, repaint notifications, and many start/stop cycles in one run.
#include "test_frame_support.h"

#include "AccPanel.h"
#include "CommandIds.h"
#include "FingerPanel.h"
#include "SamplingThread.h"
#include "SamplingThreads.h"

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

// New values of the selected glove repaint both live displays through the frame.
TEST_F(FrameSamplingTest, RefreshNotificationsRepaintBothDisplays) {
    VirtualGlove sim(kStreamPort, VirtualGlove::Fixed(100));
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    // Shared with the handlers, which outlive this body: the frame closes in TearDown, and the
    // status bar's timer still paints the panels until then.
    struct Paints {
        int finger = 0;
        int acc = 0;
    };
    auto paints = std::make_shared<Paints>();
    frame->Parts().finger->Bind(wxEVT_PAINT, [paints](wxPaintEvent& e) {
        ++paints->finger;
        e.Skip();
    });
    frame->Parts().acc->Bind(wxEVT_PAINT, [paints](wxPaintEvent& e) {
        ++paints->acc;
        e.Skip();
    });
    frame->GetSession().GetProject().AddGlove("shown", kStreamPort, 0);
    frame->Parts().gloveList->RefreshList();
    guitest::Pump(100);
    *paints = Paints();
    StartFromList(frame, 0);
    EXPECT_TRUE(guitest::PumpUntil([&] { return paints->finger >= 5 && paints->acc >= 5; }));
    Press(frame->Parts().gloveList->m_stopButton);
    EXPECT_TRUE(guitest::PumpUntil([&] { return sim.Stats().stops.load() == 1; }));
    guitest::Pump(100);
    EXPECT_FALSE(frame->Parts().refreshGate->Waiting()) << "a refresh was lost in the queue";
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
