// The frame's thread table on its own: ended threads are joined, deleted and their entries
// given back; live ones keep their start order. Real threads on virtual serial lines.
#include "DataGlove.h"
#include "GloveLink.h"
#include "SamplingThread.h"
#include "SamplingThreads.h"
#include "ScratchDir.h"
#include "SerialPort.h"
#include "VirtualPort.h"

#include <wx/init.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class ThreadTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("WINDIR", m_dir.c_str(), 1);
        std::error_code error;
        std::filesystem::create_directories(m_dir + "/ports", error);
        ASSERT_FALSE(error) << error.message();
        // Port 1 leads nowhere: its threads retry until their glove is stopped.
        ASSERT_EQ(0, symlink("/nonexistent/velmara-no-device", PortLinkPath(1).c_str()));
    }
    void TearDown() override {
        for (auto& g : m_gloves)
            g->sampling = false;
        JoinAndDeleteAll(m_table, m_count);
        unsetenv("WINDIR");
    }

    DataGlove* Glove(int comport) {
        m_gloves.emplace_back(new DataGlove);
        m_gloves.back()->comport = comport;
        m_gloves.back()->sampling = true;
        return m_gloves.back().get();
    }

    // Starts a thread through a link of its own and enters it in the table, as the frame does.
    SamplingThread* Start(DataGlove* glove) {
        m_links.push_back(std::make_shared<GloveLink>(*glove, m_events));
        SamplingThread* t = m_links.back()->Start({100, 100}); // quick to notice a stop
        EXPECT_NE(nullptr, t);
        m_table[m_count++] = t;
        return t;
    }

    static bool WaitEnded(const SamplingThread* t) {
        for (int i = 0; i < 500 && t->m_running; ++i)
            wxMilliSleep(10);
        return !t->m_running;
    }

    ScratchDir m_scratch{"velmara-table"};
    const std::string m_dir = m_scratch.Path();
    std::vector<std::unique_ptr<DataGlove>> m_gloves;
    std::shared_ptr<LinkEvents> m_events = std::make_shared<LinkEvents>();
    std::vector<std::shared_ptr<GloveLink>> m_links;
    SamplingThread* m_table[kSamplingThreadSlots] = {};
    int m_count = 0;
};

TEST_F(ThreadTableTest, ReclaimKeepsLiveThreadsInStartOrder) {
    glovesim::VirtualPort portB(PortLinkPath(2));
    glovesim::VirtualPort portD(PortLinkPath(3));
    ASSERT_TRUE(portB.Plug());
    ASSERT_TRUE(portD.Plug());
    DataGlove* gloveB = Glove(2);
    DataGlove* gloveD = Glove(3);
    DataGlove* gloveA = Glove(1);
    DataGlove* gloveC = Glove(1);
    SamplingThread* a = Start(gloveA);
    SamplingThread* b = Start(gloveB);
    SamplingThread* c = Start(gloveC);
    SamplingThread* d = Start(gloveD);
    gloveA->sampling = false;
    gloveC->sampling = false;
    ASSERT_TRUE(WaitEnded(a));
    ASSERT_TRUE(WaitEnded(c));
    portB.Receive(2000, "ssss"); // both live threads are streaming
    portD.Receive(2000, "ssss");
    ASSERT_TRUE(b->m_running && d->m_running);

    m_count = ReclaimEndedThreads(m_table, m_count);
    ASSERT_EQ(2, m_count);
    EXPECT_EQ(b, m_table[0]);
    EXPECT_EQ(d, m_table[1]);
    EXPECT_EQ(nullptr, m_table[2]);
    EXPECT_EQ(nullptr, m_table[3]);

    // Stopping: the wait returns only once every live thread has let go of its glove.
    std::thread stopper([&] {
        wxMilliSleep(150);
        gloveD->sampling = false;
        gloveB->sampling = false;
    });
    const auto begin = std::chrono::steady_clock::now();
    WaitWhileRunning(m_table, m_count, 20);
    const auto waited = std::chrono::steady_clock::now() - begin;
    stopper.join();
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_FALSE(b->m_running);
    EXPECT_FALSE(d->m_running);
    portB.Receive(500, "eeee");
    EXPECT_NE(std::string::npos, portB.Received().find("eeee"));

    JoinAndDeleteAll(m_table, m_count);
    EXPECT_EQ(nullptr, m_table[0]);
    EXPECT_EQ(nullptr, m_table[1]);
    m_count = 0;
}

// A table filled with ended threads empties completely: every entry can be used again.
TEST_F(ThreadTableTest, FullTableOfEndedThreadsEmpties) {
    DataGlove* glove = Glove(1);
    for (int i = 0; i < kSamplingThreadSlots; ++i)
        Start(glove);
    glove->sampling = false;
    for (int i = 0; i < kSamplingThreadSlots; ++i)
        ASSERT_TRUE(WaitEnded(m_table[i])) << "entry " << i;
    m_count = ReclaimEndedThreads(m_table, m_count);
    EXPECT_EQ(0, m_count);
    for (int i = 0; i < kSamplingThreadSlots; ++i)
        ASSERT_EQ(nullptr, m_table[i]) << "entry " << i;
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    return RUN_ALL_TESTS();
}
