// Removing a glove while a real sampling thread streams it from a virtual glove.
#include "test_glovelist_fixture.h"

#include "GloveLinks.h"
#include "GloveSimulator.h"
#include "SamplingThread.h"
#include "ScratchDir.h"
#include "SerialPort.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

class ScopedWinDir {
public:
    ScopedWinDir() { ::setenv("WINDIR", m_dir.Path().c_str(), 1); }
    ~ScopedWinDir() { ::unsetenv("WINDIR"); }

private:
    ScratchDir m_dir{"velmara-mgmt"};
};

// A glove that streams on COM7 from its own thread until the test ends.
class StreamingGlove {
public:
    StreamingGlove() : m_sim(glovesim::SimOptions{}, PortLinkPath(7), [](const std::string&) {}) {}
    ~StreamingGlove() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Start() {
        if (!m_sim.Start())
            return false;
        m_thread = std::thread([this] { m_sim.Run(m_stop); });
        return true;
    }
    const glovesim::SimStats& Stats() const { return m_sim.Stats(); }
    std::string Error() const { return m_sim.Error(); }

private:
    glovesim::GloveSimulator m_sim;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class GloveListSamplingTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitest::ClearMessages();
        ASSERT_TRUE(glove.Start()) << glove.Error();
        frame = new NotifyRecorder;
        panel = new GloveListPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(200, 200), 0);
        panel->m_project = &project;
        panel->m_links = &links;
        links.Events().onStateChange = [this] {
            wxQueueEvent(frame, new wxCommandEvent(wxEVT_NULL, ID_LINK_STATE_CHANGED));
        };
        // The frame's part: a thread per 6009, the links' state notices to the list.
        frame->onNotify = [this](int id) {
            if (id == ID_LINK_STATE_CHANGED) {
                links.Events().TakeStateNotice();
                panel->ShowLinkStates();
            }
            if (id != ID_START_SAMPLING)
                return;
            if (SamplingThread* t = links.Attach(*project.m_selectedGlove.load())->Start())
                threads.push_back(t);
        };
        frame->Show();
        guitest::Pump(20);
    }
    void TearDown() override {
        project.StopAllSampling();
        for (const auto& link : links.All())
            link->Stop();
        for (SamplingThread* t : threads) {
            t->Wait(); // joinable: joined even when it has already ended
            delete t;
        }
        DestroyFrame(frame);
    }
    uint64_t Packets(int id) const { return links.Find(id)->Stats().packets; }

    ScopedWinDir winDir;
    StreamingGlove glove;
    Project project;
    GloveLinks links;
    std::vector<SamplingThread*> threads;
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
    ASSERT_EQ(threads.size(), 1u);
    SamplingThread* thread = threads[0];
    ASSERT_TRUE(guitest::PumpUntil([&] { return Packets(1) >= 50; })) << Packets(1);
    const std::shared_ptr<GloveLink> link = links.Find(1);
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
        EXPECT_TRUE(thread->m_running) << "the click waited for the thread";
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
    EXPECT_FALSE(thread->m_running);
    EXPECT_EQ(links.Find(1), nullptr);
    EXPECT_EQ(Cell(panel->m_list, 0, 0), "Idle");
    EXPECT_TRUE(guitest::Messages().empty());
    // The glove was told to stop.
    EXPECT_TRUE(guitest::PumpUntil([&] { return glove.Stats().stops == 1; }, 20000));
    EXPECT_EQ(glove.Stats().starts, 1u);
    // Refreshes still queued for the removed glove are harmless.
    guitest::Pump(50);
}

} // namespace
