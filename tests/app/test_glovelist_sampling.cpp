// Removing a glove while a real sampling thread streams it from a virtual glove.
#include "test_glovelist_fixture.h"

#include "GloveSimulator.h"
#include "SamplingThread.h"
#include "SerialPort.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class ScopedWinDir {
public:
    ScopedWinDir() {
        char tmpl[] = "/tmp/velmara-mgmt-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        ::setenv("WINDIR", m_dir.c_str(), 1);
    }
    ~ScopedWinDir() {
        (void)!std::system(("rm -rf '" + m_dir + "'").c_str());
        ::unsetenv("WINDIR");
    }

private:
    std::string m_dir;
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
        // The frame's part: a thread per 6009, counted in before it runs.
        frame->onNotify = [this](int id) {
            if (id == ID_REFRESH_DISPLAYS)
                refreshPending = false;
            if (id != ID_START_SAMPLING)
                return;
            DataGlove* g = project.m_selectedGlove;
            auto* t = new SamplingThread;
            t->m_glove = g;
            t->m_current = &project.m_selectedGlove;
            t->m_frame = frame;
            t->m_refreshPending = &refreshPending;
            if (t->Create() != wxTHREAD_NO_ERROR) {
                delete t;
                return;
            }
            threads.push_back(t);
            ++g->users;
            t->m_running = true;
            t->Run();
        };
        frame->Show();
        guitest::Pump(20);
    }
    void TearDown() override {
        project.StopAllSampling();
        for (SamplingThread* t : threads) {
            t->Wait(); // joinable: joined even when it has already ended
            delete t;
        }
        DestroyFrame(frame);
    }

    ScopedWinDir winDir;
    StreamingGlove glove;
    Project project;
    std::atomic<bool> refreshPending{false};
    std::vector<SamplingThread*> threads;
    NotifyRecorder* frame = nullptr;
    GloveListPanel* panel = nullptr;
};

TEST_F(GloveListSamplingTest, RemovingAStreamingGloveStopsItsThreadFirst) {
    project.AddGlove("Streaming", 7, 0);
    project.AddGlove("Idle", 8, 1);
    panel->RefreshList();
    SelectRow(panel->m_list, 0);
    Click(panel->m_startButton);
    ASSERT_EQ(threads.size(), 1u);
    SamplingThread* thread = threads[0];
    ASSERT_TRUE(thread->m_running);
    // Packets arrive, and the displays are asked to repaint.
    ASSERT_TRUE(guitest::PumpUntil([&] { return thread->m_stats.packets >= 50; }))
        << "packets " << thread->m_stats.packets;
    ASSERT_TRUE(guitest::PumpUntil([&] {
        return std::count(frame->notifications.begin(), frame->notifications.end(),
                          int(ID_REFRESH_DISPLAYS)) > 0;
    }));

    const auto t0 = std::chrono::steady_clock::now();
    Click(panel->m_removeButton);
    const auto waited = std::chrono::steady_clock::now() - t0;
    // A streaming glove ends its run within a packet or two, not a silent-line time-out.
    EXPECT_LT(waited, std::chrono::seconds(1))
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    // By the time the record is gone its thread has let go of it.
    EXPECT_TRUE(guitest::PumpUntil([&] { return !thread->m_running; }, 20000));
    EXPECT_TRUE(guitest::Messages().empty());
    ASSERT_EQ(project.m_gloves.GetCount(), 1u);
    EXPECT_EQ(project.m_gloves.Item(0).label, "Idle");
    EXPECT_EQ(project.m_selectedGlove.load(), nullptr);
    EXPECT_EQ(States(panel), kNotSampling);
    ASSERT_EQ(panel->m_list->GetItemCount(), 1);
    // The glove was told to stop.
    EXPECT_TRUE(guitest::PumpUntil([&] { return glove.Stats().stops == 1; }, 20000));
    EXPECT_EQ(glove.Stats().starts, 1u);
    // Refreshes still queued for the removed glove are harmless.
    guitest::Pump(50);
}

} // namespace
