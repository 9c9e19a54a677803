// Tools > Calibration Profiles...: the selected glove's calibration saved under a name, applied
// to a glove of the other hand only when the operator says so, renamed, its angles changed and
// deleted, with real pointer and key events; a damaged file listed with what is wrong and left
// byte for byte as it was.
#include "GloveLink.h"
#include "GuiTest.h"
#include "Operator.h"
#include "ProfilesDialog.h"
#include "ScratchDir.h"
#include "Session.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Takes the profiles dialog through an operator's work on a session with a calibrated right glove
// and a left one, its profile files in a scratch directory. A test selects a glove, and puts a
// file in place if it needs one, before it opens the dialog. Clicks and typed names then go in as
// input events, and the result is checked where it must show: in the list, the glove's ranges, its
// link's calibration and the bytes on disk. Questions and notes are caught by hooks; message boxes
// are collected by guitest and cleared before each test.
constexpr int kTimeoutMs = 20000;

// Read in binary so that the comparisons are byte for byte. A file that cannot be opened gives an
// empty string, which fails against the saved text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ProfilesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitest::ClearMessages();
        // The order matters: Glove(0) is the right glove and Glove(1) the left one in all that
        // follows.
        project.AddGlove("right", 5, 0);
        project.AddGlove("left", 6, 1);
        // The links are brought in line with the gloves just added, since LinkOf is used through
        // its pointer below.
        session.SyncLinks();
        // The right glove as a guided calibration leaves it: ranges and a pose calibration.
        const int lo[5] = {150, 130, 120, 140, 160}, hi[5] = {780, 860, 880, 850, 820};
        Glove(0).SetRanges(lo, hi);
        GloveCalibration c;
        c.pose.valid = true;
        for (int j = 0; j < 5; ++j) {
            c.pose.flat[j] = lo[j];
            c.pose.flexed[j] = hi[j];
            // The thumb bends 60 degrees and the others 90; the list later shows this as "60 90 90
            // 90 90".
            c.pose.flexedDeg[j] = j == 0 ? 60 : 90;
        }
        // The ranges went into the glove's record; the pose calibration goes into its link.
        session.LinkOf(Glove(0).id)->SetCalibration(c);
        m_frame = new wxFrame(nullptr, wxID_ANY, "profiles");
        m_frame->Show();
    }
    void TearDown() override {
        // The dialog is null when a test ended before Open. It goes before its parent frame, and
        // the pump gives wx the idle time in which it really deletes destroyed windows.
        if (m_dialog)
            m_dialog->Destroy();
        m_frame->Destroy();
        guitest::Pump(50);
    }
    DataGlove& Glove(int i) { return project.m_gloves.Item(i); }

    void Open() {
        m_dialog = new ProfilesDialog(m_frame, session, m_scratch.File("profiles"));
        // The hook answers in place of a question box, so a click is not held up by a modal
        // dialog; the question is kept for the checks.
        m_dialog->ask = [this](const wxString& question, const wxString&, const wxString&) {
            m_questions.push_back(question);
            return m_answer;
        };
        m_dialog->onNote = [this](const wxString& note) { m_notes.push_back(note); };
        m_dialog->Show();
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_dialog->IsShownOnScreen(); }, kTimeoutMs));
        guitest::Pump(200);
    }
    // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void Click(wxButton* button) {
        ASSERT_TRUE(button->IsEnabled()) << button->GetLabel();
        ASSERT_TRUE(m_hands.ClickCentre(button));
    }
    void TypeName(const std::string& name) {
        m_dialog->m_name->SetFocus();
        // Selecting and deleting first keeps the new name from being added to text already in the
        // field. The keys arrive as events, hence the wait for the whole name.
        m_dialog->m_name->SelectAll();
        guitest::Pump(50);
        m_hands.Key(WXK_DELETE);
        m_hands.Type(name);
        ASSERT_TRUE(
            guitest::PumpUntil([&] { return m_dialog->m_name->GetValue() == name; }, kTimeoutMs))
            << m_dialog->m_name->GetValue();
    }
    void ClickRow(int row) {
        wxRect r;
        ASSERT_TRUE(m_dialog->m_list->GetItemRect(row, r));
        // The point lies 20 pixels into the row, at half its height; the wait makes sure the
        // buttons act on this row.
        ASSERT_TRUE(m_hands.Click(m_dialog->m_list, r.GetPosition() + wxPoint(20, r.height / 2)));
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_dialog->SelectedRow() == row; }, kTimeoutMs));
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& e : m_dialog->Entries())
            out.push_back(e.name);
        return out;
    }

    ScratchDir m_scratch{"velmara-profiles-dialog"};
    Session session;
    // A reference into the session, which therefore has to be declared before it.
    Project& project = session.GetProject();
    wxFrame* m_frame = nullptr;
    ProfilesDialog* m_dialog = nullptr;
    e2e::Hands m_hands;
    bool m_answer = false;
    std::vector<wxString> m_questions, m_notes;
};

TEST_F(ProfilesDialogTest, SaveApplyToTheOtherHandRenameAnglesAndDelete) {
    ASSERT_TRUE(session.Select(Glove(0).id));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_NE(m_dialog->m_glove->GetLabel().Find("\"right\""), wxNOT_FOUND);
    ASSERT_NO_FATAL_FAILURE(TypeName("S04"));
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_save));
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return Names() == std::vector<std::string>{"S04"}; }, kTimeoutMs));
    EXPECT_EQ(m_dialog->SelectedRow(), 0) << "the saved profile is selected";
    EXPECT_EQ(m_dialog->m_list->GetItemText(0, 1), "Right");
    EXPECT_EQ(m_dialog->m_list->GetItemText(0, 3), "right");
    EXPECT_EQ(m_dialog->m_list->GetItemText(0, 4), "60 90 90 90 90");
    EXPECT_EQ(session.LinkOf(Glove(0).id)->Calibration().profile, "S04");

    // Saving again under that name asks first; no keeps the file as it was.
    const std::string file = m_scratch.File("profiles/S04.profile");
    const std::string saved = ReadAll(file);
    // The glove's ranges now differ from those in the file, so an overwrite would change its
    // bytes. The answer is still no.
    Glove(0).SetRanges(std::array<int, 5>{1, 2, 3, 4, 5}.data(),
                       std::array<int, 5>{901, 902, 903, 904, 905}.data());
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_save));
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_NE(m_questions[0].Find("already"), wxNOT_FOUND) << m_questions[0];
    EXPECT_EQ(ReadAll(file), saved);

    // Applied to the left glove: asked first, as it was taken from a right hand.
    ASSERT_TRUE(session.Select(Glove(1).id));
    const GloveValues leftBefore = Glove(1).Snapshot();
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_apply));
    ASSERT_EQ(m_questions.size(), 2u);
    EXPECT_NE(m_questions[1].Find("Right hand"), wxNOT_FOUND) << m_questions[1];
    EXPECT_NE(m_questions[1].Find("Left glove"), wxNOT_FOUND) << m_questions[1];
    EXPECT_EQ(Glove(1).Snapshot(), leftBefore) << "answered no: nothing applied";
    EXPECT_EQ(session.LinkOf(Glove(1).id)->Calibration().profile, "");
    m_answer = true;
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_apply));
    const GloveValues left = Glove(1).Snapshot();
    // The profile still holds the first ranges, as the second save was refused. The right glove
    // has the thumb at index 0 and the little finger at 4, the left glove the reverse: the thumb's
    // minimum 150 moves from 0 to 4, the little finger's maximum 820 from 4 to 0.
    EXPECT_EQ(left.fmin[4], 150) << "the thumb, sent last by a left glove";
    EXPECT_EQ(left.fmax[0], 820) << "the little finger, sent first";
    EXPECT_EQ(session.LinkOf(Glove(1).id)->Calibration().profile, "S04");
    ASSERT_FALSE(m_notes.empty());
    EXPECT_NE(m_notes.back().Find("Applied profile \"S04\" to \"left\""), wxNOT_FOUND);

    // Renamed; the angles changed and saved.
    ASSERT_NO_FATAL_FAILURE(TypeName("S04 session 2"));
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_rename));
    ASSERT_EQ(Names(), std::vector<std::string>{"S04 session 2"});
    // Renaming leaves the content alone, byte for byte: the name is carried by the file's name.
    EXPECT_EQ(ReadAll(m_scratch.File("profiles/S04 session 2.profile")), saved);
    m_dialog->m_angle[1]->SetValue(100);
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_saveAngles));
    calib::Profile p;
    std::string error;
    // A store of its own reads the file from disk, so the check does not lean on what the dialog
    // holds.
    ASSERT_TRUE(calib::ProfileStore(m_scratch.File("profiles")).Load("S04 session 2", &p, &error))
        << error;
    EXPECT_EQ(p.fingers[1].angle, 100);
    EXPECT_EQ(p.fingers[0].angle, 60);

    // Deleted once the operator says so.
    m_answer = false;
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_delete));
    EXPECT_EQ(Names().size(), 1u) << "answered no";
    m_answer = true;
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_delete));
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(guitest::Messages().empty()) << guitest::Messages()[0];
}

TEST_F(ProfilesDialogTest, ADamagedFileIsListedWithItsProblemAndNeverTouched) {
    const std::string dir = m_scratch.File("profiles");
    // The directory is made by hand, because the file must be there before the dialog opens.
    ASSERT_EQ(0, ::mkdir(dir.c_str(), 0700));
    const std::string damaged = "format = 1\nhand = Right\nthumb = 1 2 3\n";
    // The temporary stream is closed at the end of this statement, so the dialog finds the whole
    // text.
    std::ofstream(dir + "/cut.profile", std::ios::binary) << damaged;
    ASSERT_TRUE(session.Select(Glove(0).id));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(Names(), std::vector<std::string>{"cut"});
    EXPECT_EQ(m_dialog->m_list->GetItemText(0, 1), "damaged");
    EXPECT_NE(m_dialog->m_list->GetItemText(0, 2).Find("line"), wxNOT_FOUND)
        << m_dialog->m_list->GetItemText(0, 2);
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    EXPECT_NE(m_dialog->m_detail->GetLabel().Find("left as it is"), wxNOT_FOUND);
    for (wxButton* b : {m_dialog->m_apply, m_dialog->m_rename, m_dialog->m_delete})
        EXPECT_FALSE(b->IsEnabled()) << b->GetLabel();
    // What the buttons would do, all the same: each refused in words.
    m_answer = true;
    // The buttons are off, so the methods are called directly: each has to refuse by itself, with
    // one message, even though the answer to any question would be yes.
    m_dialog->ApplyToSelectedGlove();
    m_dialog->DeleteSelected();
    ASSERT_NO_FATAL_FAILURE(TypeName("renamed"));
    m_dialog->RenameSelected();
    EXPECT_EQ(guitest::Messages().size(), 3u);
    for (const wxString& m : guitest::Messages())
        EXPECT_NE(m.Find("damaged"), wxNOT_FOUND) << m;
    // Saving a glove under its name is refused too.
    ASSERT_NO_FATAL_FAILURE(TypeName("cut"));
    // Saving stays possible for the selected glove, so this click reaches the check of the damaged
    // file; with the answer at yes, a question alone would not protect the file.
    ASSERT_NO_FATAL_FAILURE(Click(m_dialog->m_save));
    ASSERT_EQ(guitest::Messages().size(), 4u);
    EXPECT_NE(guitest::Messages()[3].Find("left as it is"), wxNOT_FOUND) << guitest::Messages()[3];
    EXPECT_EQ(ReadAll(dir + "/cut.profile"), damaged);
    EXPECT_EQ(Names(), std::vector<std::string>{"cut"});
    EXPECT_EQ(Glove(0).Snapshot().fmin[0], 150);
}

} // namespace
