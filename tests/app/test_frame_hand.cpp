// The frame's 3D Hand pane over a virtual glove on its own thread: hidden until View > 3D Hand,
// then following the glove's movement, faint with the reason once the cable is pulled, and
// live again when it is back.
#include "test_frame_support.h"

#include "HandPane.h"

namespace {

const int kPort = 4;
const int kWaitMs = 5000;

TEST_F(FrameTest, HandPaneFollowsTheGloveAndGoesStaleOnUnplug) {
    glovesim::SimOptions o; // a moving hand at the line rate
    o.unplugAfter = 1500;
    o.unplugMs = 2500;
    VirtualGlove sim(kPort, o);
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("alpha", kPort, 1);
    frame->Parts().gloveList->RefreshList();
    wxAuiPaneInfo& info = frame->Parts().mgr->GetPane("3D Hand");
    ASSERT_TRUE(info.IsOk());
    EXPECT_FALSE(info.IsShown()) << "hidden until asked for";
    handview::HandPanel* pane = frame->Parts().hand->Panel();
    EXPECT_EQ(pane->Draws(), 0) << "a hidden pane draws nothing";

    ChooseMenu(frame, ID_MENU_VIEW_HAND);
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return pane->IsShownOnScreen() && pane->Draws() > 0; }, kWaitMs))
        << pane->FallbackText().utf8_string();
    EXPECT_EQ(pane->Shown().header, handview::kNoGloveText);

    StartFromList(frame, 0);
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return pane->Shown().hands.size() == 1 && pane->Shown().reason.empty() &&
                   pane->Shown().header == "alpha \xC2\xB7 Left hand \xC2\xB7 COM4";
        },
        kWaitMs))
        << pane->Shown().header << " / " << pane->Shown().reason;
    EXPECT_TRUE(pane->Shown().hands[0].left);
    // The hand moves: a later picture shows other angles.
    const hand::HandPose first = pane->Shown().hands[0];
    EXPECT_TRUE(guitest::PumpUntil(
        [&] {
            return !pane->Shown().hands.empty() && hand::PoseMoved(first, pane->Shown().hands[0]);
        },
        kWaitMs));

    // The cable pulled: the picture stays, faint, with the reason.
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return pane->Shown().reason == "Device gone, reconnecting"; }, 3 * kWaitMs))
        << pane->Shown().reason;
    EXPECT_EQ(pane->Shown().hands.size(), 1u);
    const long stale = pane->Draws();
    guitest::Pump(300);
    EXPECT_EQ(pane->Draws(), stale) << "a still, old hand is not drawn again";
    // Plugged in again: live once more.
    EXPECT_TRUE(guitest::PumpUntil([&] { return pane->Shown().reason.empty(); }, 3 * kWaitMs))
        << pane->Shown().reason;
}

} // namespace
