// Removing a glove while a real sampling thread streams it from a virtual glove.
#include "test_glovelist_fixture.h"

#include "GloveOnThread.h"
#include "ScopedWinDir.h"
#include "SerialPort.h"
#include "Session.h"

#include <mutex>

namespace {

class GloveListSamplingTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitest::ClearMessages();
        ASSERT_TRUE(glove.Ok()) << glove.Error();
        frame = new NotifyRecorder;
        panel = new GloveListPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(200, 200), 0);
        panel->SetSession(&session);
        // The frame's part: a thread per 6009.
        frame->onNotify = [this](int id) {
            if (id == ID_START_SAMPLING)
                starts.push_back(session.Start(session.SelectedId()));
        };
        frame->Show();
        guitest::Pump(20);
    }
    // The session, going after the panel, stops and joins what still runs.
    void TearDown() override { DestroyFrame(frame); }
    uint64_t Packets(int id) const { return session.Links().Find(id)->Stats().packets; }

    ScopedWinDir winDir;
    // Streams on COM7 from its own thread until the test ends.
    glovesim::GloveOnThread glove{glovesim::SimOptions{}, PortLinkPath(7)};
    Session session;
    Project& project = session.GetProject();
    std::vector<Session::StartResult> starts;
    NotifyRecorder* frame = nullptr;
    GloveListPanel* panel = nullptr;
};

// The GUI never waits for the thread: even one stuck in the middle of a packet (here: on the
// record's lock, which this thread holds) leaves the glove shown as stopping, and the record
// goes once the thread has let go.
TEST_F(GloveListSamplingTest, RemovingAStreamingGloveNeverWaitsForItsThread) {
    project.AddGlove("Streaming", 7, 0);
    project.AddGlove("Idle", 8, 1);
    panel->RefreshList();
    SelectRow(panel->m_list, 0);
    Click(panel->m_startButton);
    ASSERT_EQ(starts, std::vector<Session::StartResult>{Session::StartResult::Started});
    ASSERT_TRUE(guitest::PumpUntil([&] { return Packets(1) >= 50; })) << Packets(1);
    const std::shared_ptr<GloveLink> link = session.Links().Find(1);
    ASSERT_TRUE(guitest::PumpUntil([&] { return link->State() == LinkState::Streaming; }));
    EXPECT_EQ(States(panel), kSampling);

    DataGlove* record = &project.m_gloves.Item(0);
    {
        std::unique_lock<std::mutex> stuck(record->lock);
        const uint64_t decoded = Packets(1);
        const uint64_t sent = glove.Stats().sent;
        // The glove keeps sending; the thread is held in its next Decode.
        ASSERT_TRUE(guitest::PumpUntil([&] { return glove.Stats().sent > sent + 20; }));
        EXPECT_LE(Packets(1), decoded + 1);
        Click(panel->m_removeButton);
        EXPECT_TRUE(session.Running(1)) << "the click waited for the thread";
        ASSERT_EQ(project.m_gloves.GetCount(), 1u);
        EXPECT_EQ(project.m_gloves.Item(0).label, "Idle");
        ASSERT_EQ(panel->m_list->GetItemCount(), 2);
        EXPECT_EQ(Cell(panel->m_list, 1, 0), "Streaming (stopping)");
        EXPECT_EQ(link->State(), LinkState::Stopping);
        EXPECT_EQ(project.m_selectedGlove.load(), nullptr);
        EXPECT_EQ(States(panel), kNotSampling);
        SelectRow(panel->m_list, 1); // a glove on its way out cannot be picked again
        EXPECT_EQ(project.m_selectedGlove.load(), nullptr);
    }
    // Let go: the row and the link go with the thread.
    EXPECT_TRUE(guitest::PumpUntil([&] { return panel->m_list->GetItemCount() == 1; }, 20000));
    EXPECT_FALSE(session.Running(1));
    EXPECT_EQ(session.Links().Find(1), nullptr);
    EXPECT_EQ(Cell(panel->m_list, 0, 0), "Idle");
    EXPECT_TRUE(guitest::Messages().empty());
    // The glove was told to stop.
    EXPECT_TRUE(guitest::PumpUntil([&] { return glove.Stats().stops == 1; }, 20000));
    EXPECT_EQ(glove.Stats().starts, 1u);
    // Refreshes still queued for the removed glove are harmless.
    guitest::Pump(50);
}

} // namespace
