// The guided calibration as an operator runs it in the real program: Tools > Calibrate Glove...
// chosen from the keyboard, the poses held by a virtual glove in its own process (moved on
// with SIGUSR1 once the dialog asks for the next one), with a dead and a reversed finger; the
// result accepted or cancelled, and what the project file then holds.
#include "CalibrationControl.h"
#include "CalibrationDialog.h"
#include "ChildProcess.h"
#include "GloveListPanel.h"
#include "GuiTest.h"
#include "MyFrame.h"
#include "Operator.h"
#include "PoseScript.h"
#include "ProgramTest.h"
#include "ScratchDir.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

using calib::Phase;
using glovesim::HandPose;

constexpr int kTimeoutMs = 20000;
constexpr int kPort = 11;

class CalibrationSession : public e2e::ProgramTest {
protected:
    CalibrationSession() : ProgramTest("velmara-e2e-calib", kTimeoutMs) {}
    void SetUp() override {
        ProgramTest::SetUp();
        {
            Project project;
            project.AddGlove("Bench right", kPort, 0);
            ASSERT_TRUE(project.Save());
        }
        StartGlove({"--port", std::to_string(kPort), "--poses", "flat,fist,thumb", "--dead", "2",
                    "--reversed", "3"});
    }

    void OpenAndSample() {
        m_frame = new MyFrame();
        m_frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            m_openMenu = e.GetMenu();
            e.Skip();
        });
        m_frame->Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& e) {
            m_highlighted = e.GetMenuId();
            e.Skip();
        });
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_frame->IsShownOnScreen(); }, kTimeoutMs));
        guitest::Pump(300);
        wxListCtrl* rows = m_frame->Parts().gloveList->m_list;
        wxRect row;
        ASSERT_TRUE(rows->GetItemRect(0, row));
        ASSERT_TRUE(m_hands.Click(rows, row.GetPosition() + wxPoint(10, row.height / 2)));
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_frame->GetSession().SelectedId() == 1; },
                                       kTimeoutMs));
        ASSERT_TRUE(m_hands.ClickCentre(m_frame->Parts().gloveList->m_startButton));
        ASSERT_TRUE(
            guitest::PumpUntil([&] { return m_glove->Said("pose flat (1 of 3)"); }, kTimeoutMs))
            << m_glove->Output();
    }

    // Tools > Calibrate Glove... from the keyboard: F10 opens File, the right arrow walks to
    // Tools, the down arrow to the item.
    void ChooseCalibrateGlove() {
        CalibrationControl* control = m_frame->Parts().calibration;
        m_hands.Key(WXK_F10);
        for (int i = 0; i < 4 && m_openMenu != m_frame->Parts().toolsMenu; ++i) {
            guitest::Pump(100);
            if (m_openMenu != m_frame->Parts().toolsMenu)
                m_hands.Key(WXK_RIGHT);
        }
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_openMenu == m_frame->Parts().toolsMenu; },
                                       kTimeoutMs));
        for (int i = 0; i < 6 && m_highlighted != control->CalibrateId(); ++i) {
            m_hands.Key(WXK_DOWN);
            guitest::PumpUntil([&] { return m_highlighted == control->CalibrateId(); }, 300);
        }
        ASSERT_EQ(m_highlighted, control->CalibrateId());
        m_hands.Key(WXK_RETURN);
        ASSERT_TRUE(guitest::PumpUntil(
            [&] { return control->Wizard() && control->Wizard()->IsShownOnScreen(); }, kTimeoutMs))
            << (guitest::Messages().empty() ? "" : guitest::Messages()[0]);
        m_dialog = control->Wizard();
        guitest::Pump(200);
    }

    bool Reaches(Phase phase, int step) {
        return guitest::PumpUntil(
                   [&] {
                       CalibrationDialog* open = m_frame->Parts().calibration->Wizard();
                       return !open || (open->GetWizard().GetPhase() == phase &&
                                        open->GetWizard().Step() == step);
                   },
                   kTimeoutMs) &&
               m_frame->Parts().calibration->Wizard() == m_dialog;
    }

    // Through the three poses to the result: each recorded pose taken with Next, and the
    // virtual hand moved on once the dialog asks for the next pose.
    void ToTheResult() {
        const char* next[] = {"pose fist (2 of 3)", "pose thumb (3 of 3)"};
        for (int step = 0; step < 3; ++step) {
            ASSERT_TRUE(Reaches(Phase::Recorded, step)) << "step " << step;
            ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_next));
            if (step == 2)
                break;
            ASSERT_TRUE(Reaches(Phase::Pose, step + 1));
            m_glove->Signal(SIGUSR1);
            ASSERT_TRUE(guitest::PumpUntil([&] { return m_glove->Said(next[step]); }, kTimeoutMs))
                << m_glove->Output();
        }
        ASSERT_TRUE(Reaches(Phase::Result, 2));
    }

    // File > Exit as the close box: the project is saved; the ranges it then holds.
    GloveValues SavedRanges() {
        m_frame->Close();
        EXPECT_TRUE(guitest::PumpUntil([&] { return !m_frame; }, kTimeoutMs));
        Project project;
        project.Load(Project::LoadMode::View);
        EXPECT_EQ(project.m_gloves.GetCount(), 1u);
        return project.m_gloves.GetCount() ? project.m_gloves.Item(0).Snapshot() : GloveValues();
    }

    CalibrationDialog* m_dialog = nullptr;
    wxMenu* m_openMenu = nullptr;
    int m_highlighted = wxID_NONE;
};

TEST_F(CalibrationSession, AcceptedThroughTheToolsMenuAndSaved) {
    ASSERT_NO_FATAL_FAILURE(OpenAndSample());
    ASSERT_NO_FATAL_FAILURE(ChooseCalibrateGlove());
    ASSERT_NO_FATAL_FAILURE(ToTheResult());
    const char* verdicts[5] = {"ok", "dead", "reversed", "ok", "ok"};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(m_dialog->m_results->GetItemText(j, 6), verdicts[j]) << "finger " << j + 1;
    ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_accept));
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return !m_frame->Parts().calibration->Wizard(); }, kTimeoutMs));
    EXPECT_TRUE(guitest::Messages().empty()) << guitest::Messages()[0];

    const GloveValues v = SavedRanges();
    for (int j : {0, 3, 4}) {
        const HandPose bent = j == 0 ? HandPose::ThumbAcross : HandPose::Fist;
        EXPECT_NEAR(v.fmin[j], glovesim::ReadingsOf(HandPose::Flat).finger[j], 2) << j;
        EXPECT_NEAR(v.fmax[j], glovesim::ReadingsOf(bent).finger[j], 2) << j;
    }
    for (int j : {1, 2}) { // dead and reversed: the range they had
        EXPECT_EQ(v.fmin[j], 0) << j;
        EXPECT_EQ(v.fmax[j], 1024) << j;
    }
}

TEST_F(CalibrationSession, CancelledAtTheResultLeavesTheProjectAsItWas) {
    ASSERT_NO_FATAL_FAILURE(OpenAndSample());
    ASSERT_NO_FATAL_FAILURE(ChooseCalibrateGlove());
    ASSERT_NO_FATAL_FAILURE(ToTheResult());
    ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_cancel));
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return !m_frame->Parts().calibration->Wizard(); }, kTimeoutMs));
    EXPECT_FALSE(m_frame->GetSession().LinkOf(1)->Calibration().pose.valid);
    const GloveValues v = SavedRanges();
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(v.fmin[j], 0) << j;
        EXPECT_EQ(v.fmax[j], 1024) << j;
    }
}

} // namespace
