// Tools > Calibrate Glove...'s dialog over a virtual glove whose hand is scripted through the
// poses, with a dead and a reversed finger: driven with real pointer and key events to its
// result and accepted (ranges replaced where the verdict trusts them, the faults flagged), or
// cancelled at any step (nothing changed); and its picture.
#include "CalibrationDialog.h"
#include "GloveLink.h"
#include "GloveOnThread.h"
#include "GuiTest.h"
#include "Operator.h"
#include "PanelTestSupport.h"
#include "PoseView.h"
#include "ScopedWinDir.h"
#include "SerialPort.h"
#include "Session.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using calib::Phase;
using glovesim::HandPose;

constexpr int kTimeoutMs = 20000;
// The virtual glove is linked under this port number and the project's glove is added with it; the
// two must agree, or the session would find no glove to read.
constexpr int kPort = 5;

// Every pose held until the test moves the glove on; fingers 2 (dead) and 3 (reversed) as
// the glove sends them.
glovesim::SimOptions Scripted(int hand) {
    glovesim::SimOptions o;
    o.rate = 576;
    o.posed = true;
    o.poses.hand = hand;
    std::string why;
    glovesim::ParsePoseSteps("flat,fist,thumb", &o.poses.steps, &why);
    // Faults are set by place in the payload, not by finger name: index 1 is the index finger of a
    // right glove but the ring finger of a left one.
    o.poses.faults[1] = glovesim::FingerFault::Dead;
    o.poses.faults[2] = glovesim::FingerFault::Reversed;
    return o;
}

// The reading of payload finger j of a glove of `hand` in `pose`, before any fault.
int Reading(HandPose pose, int hand, int j) {
    // The pose's readings start at the thumb, whereas a left glove sends its little finger first.
    // For hand 1, payload finger 4 therefore reads entry 0, the thumb, and payload finger 1 reads
    // entry 3, the ring finger.
    return glovesim::ReadingsOf(pose).finger[hand == 0 ? j : 4 - j];
}

// Runs the dialog against a real session that reads a virtual glove through its port. The
// parameter is the hand, 0 for right and 1 for left, so each test runs with both payload orders.
class CalibrationDialogTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        guitest::ClearMessages();
        ASSERT_TRUE(m_glove->Ok()) << m_glove->Error();
        project.AddGlove(Hand() == 0 ? "right" : "left", kPort, Hand());
        m_id = project.m_gloves.Item(0).id;
        // The session builds its link for the new glove here; selecting, starting and LinkOf come
        // after it.
        session.SyncLinks();
        ASSERT_TRUE(session.Select(m_id));
        ASSERT_EQ(Session::StartResult::Started, session.Start(m_id));
        m_frame = new wxFrame(nullptr, wxID_ANY, "calibration");
        m_frame->Show();
        // The dialog is opened on readings that already flow, so its first step does not depend on
        // how long the port takes to open.
        ASSERT_TRUE(
            guitest::PumpUntil([&] { return LinkState() == ::LinkState::Streaming; }, kTimeoutMs));
    }
    // m_dialog is still set only if a test stopped halfway; the forced close cannot be vetoed. The
    // pump lets the destroyed windows go while the session they refer to still exists.
    void TearDown() override {
        if (m_dialog)
            m_dialog->Close(true);
        m_frame->Destroy();
        guitest::Pump(50);
        session.StopAllAndJoin(0);
    }
    int Hand() const { return GetParam(); }
    ::LinkState LinkState() {
        // Keeps the link in a local while its state is read; a glove whose link is gone counts as
        // stopped.
        const auto link = session.LinkOf(m_id);
        return link ? link->State() : ::LinkState::Stopped;
    }
    DataGlove& Glove() { return project.m_gloves.Item(0); }

    void Open() {
        m_dialog = new CalibrationDialog(m_frame, session, m_id, winDir.File("profiles"));
        // The callback is the tests' view of the end: it stores the outcome and forgets the
        // pointer, because the window deletes itself afterwards. A later wait must look at m_ended
        // before it touches m_dialog.
        m_dialog->onEnded = [this](bool accepted, const wxString& note) {
            m_dialog = nullptr; // it goes once idle
            m_ended = true;
            m_accepted = accepted;
            m_note = note;
        };
        m_dialog->Show();
        m_dialog->Raise();
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_dialog->IsShownOnScreen(); }, kTimeoutMs));
        // Gives the raised window time to settle before real clicks are aimed at its buttons.
        guitest::Pump(200);
    }
    // Waits for the wizard to be in this phase at this step. An ended dialog also stops the wait,
    // and it is tested first because m_dialog is then null; the result is false in that case, so
    // the caller fails at once instead of timing out.
    bool Reaches(Phase phase, int step) {
        return guitest::PumpUntil(
                   [&] {
                       return m_ended || (m_dialog->GetWizard().GetPhase() == phase &&
                                          m_dialog->GetWizard().Step() == step);
                   },
                   kTimeoutMs) &&
               !m_ended;
    }
    // Records the pose held now and moves on with Next, then moves the hand to the next pose.
    void RecordAndGoOn(int step) {
        ASSERT_TRUE(Reaches(Phase::Recorded, step))
            << calib::PhaseName(m_dialog->GetWizard().GetPhase());
        ASSERT_TRUE(m_dialog->m_next->IsEnabled());
        ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_next));
        if (step < 2) {
            // The hand moves only after the wizard waits for the next pose. Moved earlier, the new
            // pose would arrive while the old step was still on show. After the third pose there
            // is nothing left to move to.
            ASSERT_TRUE(Reaches(Phase::Pose, step + 1));
            m_glove->NextPose();
        }
    }
    void ToTheResult() {
        Open();
        for (int step = 0; step < 3; ++step)
            ASSERT_NO_FATAL_FAILURE(RecordAndGoOn(step));
        // The step number stays at 2, the last pose, when the wizard shows its result.
        ASSERT_TRUE(Reaches(Phase::Result, 2));
    }

    ScopedWinDir winDir{"velmara-calibdialog"};
    // Declared before the session, so it is destroyed after it: the glove outlasts whatever still
    // reads from it.
    std::unique_ptr<glovesim::GloveOnThread> m_glove =
        std::make_unique<glovesim::GloveOnThread>(Scripted(GetParam()), PortLinkPath(kPort));
    Session session{Session::Options{nullptr, {}, SerialTimeouts{200, 100}}};
    Project& project = session.GetProject();
    int m_id = 0;
    wxFrame* m_frame = nullptr;
    CalibrationDialog* m_dialog = nullptr;
    e2e::Hands m_hands;
    // Set by onEnded. A test that opens a second dialog must clear m_ended first, or Reaches would
    // give up immediately.
    bool m_ended = false, m_accepted = false;
    wxString m_note;
};

TEST_P(CalibrationDialogTest, AcceptedResultFlagsTheFaultsAndReplacesTrustedRanges) {
    ASSERT_NO_FATAL_FAILURE(ToTheResult());
    // The table: per finger its verdict, the thumb bent farthest across the palm.
    wxListCtrl* table = m_dialog->m_results;
    ASSERT_EQ(table->GetItemCount(), 5);
    // The faults sit at fixed places in the payload, so this list holds for both hands; what
    // changes with the hand is the finger names.
    const char* verdicts[5] = {"ok", "dead", "reversed", "ok", "ok"};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(table->GetItemText(j, 6), verdicts[j]) << "finger " << j + 1;
    EXPECT_EQ(table->GetItemText(0, 0), Hand() == 0 ? "Thumb" : "Little");
    // The second finger sent is a right glove's index and a left glove's ring finger.
    EXPECT_NE(m_dialog->m_advice->GetLabel().Find(Hand() == 0 ? "Index, dead" : "Ring, dead"),
              wxNOT_FOUND)
        << m_dialog->m_advice->GetLabel();
    EXPECT_TRUE(m_dialog->m_accept->IsShown());

    ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_profileName));
    m_hands.Type("S01");
    // Typed keys arrive as events, so the text has to be complete before Accept is clicked;
    // otherwise the profile could be saved under part of the name.
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_dialog->m_profileName->GetValue() == "S01"; },
                                   kTimeoutMs));
    ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_accept));
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_ended; }, kTimeoutMs));
    EXPECT_TRUE(m_accepted);
    // Five fingers less the dead and the reversed one leave three.
    EXPECT_NE(m_note.Find("3 of 5 ranges replaced"), wxNOT_FOUND) << m_note;
    EXPECT_NE(m_note.Find("profile \"S01\""), wxNOT_FOUND) << m_note;
    // The indexed message is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(guitest::Messages().empty()) << guitest::Messages()[0];

    const GloveValues v = Glove().Snapshot();
    const int thumb = Hand() == 0 ? 0 : 4;
    for (int j : {0, 3, 4}) {
        // The thumb is payload finger 0 on a right glove and 4 on a left one. Its bent end comes
        // from the pose across the palm, that of the other fingers from the fist.
        const HandPose bent = j == thumb ? HandPose::ThumbAcross : HandPose::Fist;
        EXPECT_NEAR(v.fmin[j], Reading(HandPose::Flat, Hand(), j), 2) << j;
        EXPECT_NEAR(v.fmax[j], Reading(bent, Hand(), j), 2) << j;
    }
    for (int j : {1, 2}) {
        EXPECT_EQ(v.fmin[j], 0) << "a dead or reversed finger keeps its range";
        // 0 to 1024 is the range the glove had before the calibration.
        EXPECT_EQ(v.fmax[j], 1024) << j;
    }
    const GloveCalibration c = session.LinkOf(m_id)->Calibration();
    EXPECT_EQ(c.profile, "S01");
    EXPECT_TRUE(c.pose.valid);
    EXPECT_FALSE(c.pose.HasAngle(1)) << "a dead finger has no angle";
    // A second store on the same directory shows that the profile reached the disk and not just
    // the dialog.
    calib::ProfileStore store(winDir.File("profiles"));
    EXPECT_EQ(store.Names(), std::vector<std::string>{"S01"});
}

TEST_P(CalibrationDialogTest, CancelledAtAnyStepChangesNothing) {
    // Taken once, before the loop: after each case the glove must still match this first state, so
    // a change that slipped through in one case also fails the later ones.
    const GloveValues before = Glove().Snapshot();
    const GloveCalibration calibrationBefore = session.LinkOf(m_id)->Calibration();
    // Cancel, Escape and the close box, at the first pose, after one recorded and at the result.
    const struct {
        int recorded;
        const char* how;
    } cases[] = {{0, "button"}, {1, "escape"}, {3, "button"}, {2, "close"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " after " + std::to_string(c.recorded) + " poses");
        m_ended = false;
        // Each run starts from the flat hand: a fresh script for every case.
        session.Stop(m_id);
        // The old glove may go only after sampling has stopped. It is reset before its successor
        // is built because both use the same port path; a single assignment would create the new
        // one while the old one still held it.
        ASSERT_TRUE(guitest::PumpUntil([&] { return !session.Running(m_id); }, kTimeoutMs));
        m_glove.reset();
        m_glove = std::make_unique<glovesim::GloveOnThread>(Scripted(Hand()), PortLinkPath(kPort));
        ASSERT_EQ(Session::StartResult::Started, session.Start(m_id));
        Open();
        for (int step = 0; step < c.recorded; ++step)
            ASSERT_NO_FATAL_FAILURE(RecordAndGoOn(step));
        if (c.recorded == 3) {
            ASSERT_TRUE(Reaches(Phase::Result, 2));
        }
        if (std::string(c.how) == "button") {
            ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_cancel));
        } else if (std::string(c.how) == "escape") {
            m_dialog->m_cancel->SetFocus(); // a button: no text field takes the key
            guitest::Pump(50);
            m_hands.Key(WXK_ESCAPE);
        } else {
            // Not forced, so the dialog's own close handling decides, as it does for a user.
            m_dialog->Close(); // as the window manager's close box does
        }
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_ended; }, kTimeoutMs));
        EXPECT_FALSE(m_accepted);
        guitest::Pump(50); // the dialog goes
        m_dialog = nullptr;
        const GloveValues after = Glove().Snapshot();
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(after.fmin[j], before.fmin[j]) << j;
            EXPECT_EQ(after.fmax[j], before.fmax[j]) << j;
        }
        EXPECT_EQ(session.LinkOf(m_id)->Calibration(), calibrationBefore);
        // Reads the directory afresh: no case may leave a profile behind.
        EXPECT_TRUE(calib::ProfileStore(winDir.File("profiles")).List().empty());
    }
}

TEST_P(CalibrationDialogTest, ARemovedGloveEndsItAndLearningIsSaidAndEndedOnAccept) {
    // Started before the dialog opens, so the dialog finds the glove already learning and has to
    // say so.
    Glove().StartSelfCalibration();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_dialog->m_learning->IsShown(); }, kTimeoutMs))
        << "the dialog says that Self Calibration learns";
    ASSERT_NO_FATAL_FAILURE(RecordAndGoOn(0));
    ASSERT_NO_FATAL_FAILURE(RecordAndGoOn(1));
    ASSERT_NO_FATAL_FAILURE(RecordAndGoOn(2));
    ASSERT_TRUE(Reaches(Phase::Result, 2));
    ASSERT_TRUE(m_hands.ClickCentre(m_dialog->m_accept));
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_ended; }, kTimeoutMs));
    EXPECT_NE(m_note.Find("learning ended"), wxNOT_FOUND) << m_note;
    EXPECT_FALSE(Glove().Snapshot().selfcalib);

    // A second calibration, and the glove removed while it waits for the fist.
    m_ended = false;
    // The script is not restarted, so the hand still holds its last pose, the thumb across the
    // palm. The first step records whatever hand is held, so this run gets as far as waiting for
    // the fist.
    Open();
    ASSERT_NO_FATAL_FAILURE(RecordAndGoOn(0));
    // Removing the glove has to end the open dialog by itself, without a click, as not accepted
    // and with the reason in the note.
    ASSERT_EQ(Session::RemoveResult::Removed, session.Remove(m_id));
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_ended; }, kTimeoutMs));
    EXPECT_FALSE(m_accepted);
    EXPECT_NE(m_note.Find("removed"), wxNOT_FOUND) << m_note;
    m_dialog = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Hands, CalibrationDialogTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // Names the two runs after the hand instead of a bare index.
                             return p.param == 0 ? "Right" : "Left";
                         });

TEST(PoseViewPicture, TheDrawingFollowsThePoseAndTheBarsTheReadings) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "pose view");
    PoseView* view = new PoseView(frame);
    const int w = 500, h = 200;
    // The test asks the layout function for the same size it draws at, so it knows where the
    // figure and the bars lie without reading them from the view.
    const display::CalibrationViewLayout l = display::CalibrationViewOf(w, h);
    // Compares the exact colour, so blended edge pixels are not counted.
    const auto skin = [](const paneltest::Rgb& c) {
        return c == paneltest::Rgb{PoseView::kSkin.Red(), PoseView::kSkin.Green(),
                                   PoseView::kSkin.Blue()};
    };
    const auto picture = [&] {
        // Draws into memory, so the frame need not be shown and no paint event is awaited.
        return paneltest::Render(w, h, [&](wxMemoryDC& dc) { view->Draw(dc, w, h); });
    };
    // Above the palm by more than a curled finger's knuckle: straight fingers only.
    const display::PoseFigureShape flat =
        display::PoseFigureOf(display::FigurePose::Flat, false, l.figure.width, l.figure.height);
    const display::TextBox above{l.figure.x, l.figure.x + l.figure.width, l.figure.y,
                                 l.figure.y + flat.palm.y - l.figure.width / 8};
    view->SetPose(display::FigurePose::Flat, 0);
    EXPECT_GT(paneltest::Count(picture(), above, skin), 200);
    view->SetPose(display::FigurePose::Fist, 0);
    EXPECT_EQ(paneltest::Count(picture(), above, skin), 0);

    // Both ends of the scale and three values between; finger 1 alone is marked as moving and must
    // take the other colour.
    const double raw[5] = {0, 255, 511, 767, 1023};
    const bool moving[5] = {false, true, false, false, false};
    view->SetReadings(raw, moving);
    const wxImage img = picture();
    for (int j = 0; j < 5; ++j) {
        const display::PixelRect& bar = l.rows[j].bar;
        const wxColour want = j == 1 ? PoseView::kMoving : PoseView::kStill;
        const auto filled = [&](const paneltest::Rgb& c) {
            return c == paneltest::Rgb{want.Red(), want.Green(), want.Blue()};
        };
        // Counting along one line of pixels through the middle of the bar gives its filled length.
        const int row = bar.y + bar.height / 2;
        const int length = paneltest::Count(img, {bar.x, bar.x + bar.width, row, row + 1}, filled);
        // Reading 0 still shows one pixel and 1023 fills the bar. For a bar 101 wide, 511 gives 1
        // + 511 / 1023 * 100, about 51 pixels.
        EXPECT_NEAR(length, 1 + raw[j] / 1023 * (bar.width - 1), 1) << "finger " << j;
    }
    frame->Destroy();
}

} // namespace
