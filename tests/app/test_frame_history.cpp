// The frame's History pane fed by the gloves' sample streams: every sampling glove's history is
// kept, the selected glove's is shown, a removed glove's is dropped.
#include "test_frame_support.h"

#include "CommandIds.h"
#include "HistoryCanvas.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"
#include "SteadyClock.h"

#include <algorithm>

namespace {

// n samples at 576/s ending now, after any the ring holds already: a history drops a sample
// no newer than its newest, and a second batch soon after the first would reach back past it.
void Publish(SampleRing& ring, uint64_t from, int n, float thumb) {
    constexpr int64_t kPeriodNs = 1736111;
    int64_t start = SteadyNowNs() - n * kPeriodNs;
    GloveSample newest;
    if (ring.Published() > 0 && ring.TryRead(ring.Published() - 1, newest))
        start = std::max(start, newest.timeNs + kPeriodNs);
    for (int i = 0; i < n; ++i) {
        GloveSample s;
        s.seq = from + i;
        s.timeNs = start + i * kPeriodNs;
        s.percent[0] = thumb;
        ring.Publish(s);
    }
}

TEST_F(FrameTest, HistoryFollowsEverySamplingGloveAndShowsTheSelectedOne) {
    MyFrame* frame = Open();
    Session& session = frame->GetSession();
    Project& project = session.GetProject();
    project.AddGlove("left", 3, 1);
    project.AddGlove("right", 4, 0);
    DataGlove& left = project.m_gloves[0];
    DataGlove& right = project.m_gloves[1];
    auto leftRing = std::make_shared<SampleRing>(1024);
    auto rightRing = std::make_shared<SampleRing>(1024);
    // Shared with the source: the frame (and its timer) outlives this test's body.
    auto streams = std::make_shared<std::vector<GloveStream>>(
        std::vector<GloveStream>{{left.id, leftRing, LinkState::Streaming, "", false, {}},
                                 {right.id, rightRing, LinkState::Streaming, "", false, {}}});
    frame->Parts().history->SetStreamSource([streams] { return *streams; });
    session.SyncLinks(); // the gloves were added: the pane follows their streams
    Publish(*leftRing, 0, 300, 10);
    Publish(*rightRing, 0, 200, 90);

    HistoryPane& pane = *frame->Parts().history;
    const history::HistoryStore& store = pane.Store();
    // The pane's own timer takes the samples, with or without a selected glove.
    ASSERT_TRUE(guitest::PumpUntil([&] {
        return store.Find(left.id) && store.Find(left.id)->Size() == 300 && store.Find(right.id) &&
               store.Find(right.id)->Size() == 200;
    }));
    EXPECT_EQ(pane.Panel()->Trace(), nullptr);

    ASSERT_TRUE(session.Select(left.id));
    ASSERT_TRUE(guitest::PumpUntil([&] { return pane.Panel()->Trace() == store.Find(left.id); }));
    EXPECT_EQ(pane.Panel()->Trace()->Newest().value[history::kFinger0], 10.0f);
    ASSERT_TRUE(session.Select(right.id));
    ASSERT_TRUE(guitest::PumpUntil([&] { return pane.Panel()->Trace() == store.Find(right.id); }));

    // New samples of the selected glove reach it with the displays' refresh.
    Publish(*rightRing, 200, 50, 70);
    wxCommandEvent refresh(wxEVT_NULL, ID_REFRESH_DISPLAYS);
    frame->ProcessWindowEvent(refresh);
    EXPECT_EQ(store.Find(right.id)->Size(), 250u);
    EXPECT_EQ(pane.Panel()->Trace()->Newest().value[history::kFinger0], 70.0f);

    // A glove that stops sampling keeps its history; a removed glove loses it, and the pane
    // lets go of it first.
    streams->erase(streams->begin());
    ASSERT_TRUE(session.Select(left.id));
    ASSERT_TRUE(guitest::PumpUntil([&] { return pane.Panel()->Trace() == store.Find(left.id); }));
    EXPECT_NE(store.Find(left.id), nullptr);
    const int leftId = left.id;
    ASSERT_EQ(Session::RemoveResult::Removed, session.Remove(leftId));
    ASSERT_TRUE(guitest::PumpUntil([&] { return store.Find(leftId) == nullptr; }));
    EXPECT_EQ(pane.Panel()->Trace(), nullptr);
    EXPECT_NE(store.Find(right.id), nullptr);
}

} // namespace
