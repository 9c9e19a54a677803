// Finger angles in the frame: the finger panel's tooltip gives the finger under the real
// pointer in degrees from the selected glove's pose calibration, and follows a calibration
// applied while it shows; the History pane keeps the same angles.
#include "test_frame_support.h"

#include "FingerPanel.h"
#include "HistoryCanvas.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

namespace {

const int kPort = 6;
const int kWaitMs = 10000;

// Every finger `flat` counts flat and `bent` bent, 90 degrees there (60 at the thumb).
PoseCalibration PoseOf(double flat, double bent) {
    PoseCalibration pose;
    pose.valid = true;
    for (int j = 0; j < PoseCalibration::kFingers; ++j) {
        pose.flat[j] = flat;
        pose.flexed[j] = bent;
        pose.flexedDeg[j] = j == 0 ? 60 : 90;
    }
    return pose;
}

TEST_F(FrameTest, FingerTooltipGivesTheAngleOfTheFingerUnderThePointer) {
    VirtualGlove sim(kPort, VirtualGlove::Fixed()); // fingers read 100, 300, 500, 700, 900
    ASSERT_TRUE(sim.Ok());
    MyFrame* frame = Open();
    Session& session = frame->GetSession();
    session.GetProject().AddGlove("alpha", kPort, 0);
    frame->Parts().gloveList->RefreshList();
    StartFromList(frame, 0);
    FingerPanel* panel = frame->Parts().finger;
    const DataGlove& glove = session.GetProject().m_gloves.Item(0);
    ASSERT_TRUE(guitest::PumpUntil([&] { return glove.Snapshot().percent[4] > 80; }, kWaitMs));

    // The pointer onto the index finger's bar (column 1), from outside the panel first so a
    // motion reaches it.
    wxUIActionSimulator pointer;
    const wxSize size = panel->GetClientSize();
    pointer.MouseMove(panel->ClientToScreen(wxPoint(2, 2)));
    guitest::Pump(50);
    const wxPoint bar(static_cast<int>(0.33 * size.x), size.y / 2);
    pointer.MouseMove(panel->ClientToScreen(bar));
    pointer.MouseMove(panel->ClientToScreen(bar + wxPoint(1, 0)));
    const auto tipIs = [&](const wxString& want) {
        return guitest::PumpUntil([&] { return panel->GetToolTipText() == want; }, kWaitMs);
    };
    EXPECT_TRUE(tipIs("Index: no angle without a pose calibration (Tools > Calibrate Glove... "
                      "or a profile)"))
        << panel->GetToolTipText() << " / column " << panel->TipColumn();

    // 300 counts between 100 flat and 700 bent: a third of 90 degrees.
    const auto link = session.LinkOf(glove.id);
    ASSERT_TRUE(link);
    link->SetCalibration({"", PoseOf(100, 700)});
    EXPECT_TRUE(tipIs(wxString::FromUTF8("Index: 30.0\u00b0 (0\u00b0 flat, 90\u00b0 bent)")))
        << panel->GetToolTipText();
    // The History pane's angles are the same, from each packet's raw reading.
    const history::HistoryStore& store = frame->Parts().history->Store();
    const auto historyDeg = [&](float want) {
        return guitest::PumpUntil(
            [&] {
                const history::TraceHistory* t = store.Find(glove.id);
                return t && !t->Empty() && t->Newest().value[history::kDeg0 + 1] == want;
            },
            kWaitMs);
    };
    EXPECT_TRUE(historyDeg(30));
    // Another calibration while the pointer rests: the tip follows at the next sample.
    link->SetCalibration({"", PoseOf(300, 900)});
    EXPECT_TRUE(tipIs(wxString::FromUTF8("Index: 0.0\u00b0 (0\u00b0 flat, 90\u00b0 bent)")))
        << panel->GetToolTipText();
    EXPECT_TRUE(historyDeg(0));

    // Over the middle finger's column, then off the columns: no tip.
    const wxPoint middle(static_cast<int>(0.50 * size.x), size.y / 2);
    pointer.MouseMove(panel->ClientToScreen(middle));
    EXPECT_TRUE(tipIs(wxString::FromUTF8("Middle: 30.0\u00b0 (0\u00b0 flat, 90\u00b0 bent)")))
        << panel->GetToolTipText();
    pointer.MouseMove(panel->ClientToScreen(wxPoint(static_cast<int>(0.24 * size.x), size.y / 2)));
    EXPECT_TRUE(tipIs(""));

    // View > History in Degrees: the History pane's finger chart in degrees, and back.
    HistoryCanvas* canvas = frame->Parts().history->Panel()->Canvas();
    EXPECT_FALSE(canvas->Degrees());
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_MENU_VIEW_HISTORY_DEGREES);
    ASSERT_NE(item, nullptr);
    item->Check(true);
    item->GetMenu()->SendEvent(ID_MENU_VIEW_HISTORY_DEGREES, 1);
    EXPECT_TRUE(canvas->Degrees());
    item->Check(false);
    item->GetMenu()->SendEvent(ID_MENU_VIEW_HISTORY_DEGREES, 0);
    EXPECT_FALSE(canvas->Degrees());
}

} // namespace
