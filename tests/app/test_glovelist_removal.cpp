// Removing a glove whose sampling thread still uses the record.
#include "test_glovelist_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

using GloveListRemovalTest = PanelTest<GloveListPanel>;

// A stand-in for a sampling thread that is slow to wind down: after the flag clears it keeps
// decoding into the record for a while, as a thread in the middle of a packet would.
TEST_F(GloveListRemovalTest, TheRecordOutlivesItsSlowThread) {
    project.AddGlove("Busy", 1, 0);
    project.AddGlove("Other", 2, 0);
    panel->RefreshList();
    std::atomic<bool> sawStop{false};
    std::atomic<bool> finished{false};
    std::thread worker;
    frame->onNotify = [&](int id) {
        ASSERT_EQ(id, ID_START_SAMPLING);
        DataGlove* g = project.m_selectedGlove;
        ++g->users;
        worker = std::thread([g, &sawStop, &finished] {
            const unsigned char payload[17] = {1, 2, 3, 4, 5, 6, 0xFF, 3};
            const auto giveUp = Clock::now() + std::chrono::seconds(5);
            while (g->sampling && Clock::now() < giveUp) {
                g->Decode(payload);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sawStop = !g->sampling;
            const auto windDown = Clock::now() + std::chrono::milliseconds(300);
            while (Clock::now() < windDown)
                g->Decode(payload);
            finished = true;
            --g->users;
        });
    };
    SelectRow(panel->m_list, 0);
    Click(panel->m_startButton);
    ASSERT_TRUE(worker.joinable());

    const auto t0 = Clock::now();
    Click(panel->m_removeButton);
    const auto waited = Clock::now() - t0;
    // The panel ended the sampling itself and came back only after the thread let go.
    EXPECT_TRUE(finished);
    EXPECT_TRUE(sawStop);
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    worker.join();

    ASSERT_EQ(project.m_gloves.GetCount(), 1u);
    EXPECT_EQ(project.m_gloves.Item(0).label, "Other");
    EXPECT_EQ(project.m_selectedGlove.load(), nullptr);
    EXPECT_EQ(States(panel), kNotSampling);
    EXPECT_TRUE(guitest::Messages().empty());
}

} // namespace
