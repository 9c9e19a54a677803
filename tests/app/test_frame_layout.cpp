// The window's size, position and pane layout come back on the next start; without a stored
// layout, or with one that does not fit, the built-in 800 x 600 layout is used.
#include "test_frame_support.h"

#include "AddGlovePanel.h"
#include "FrameLayout.h"
#include "ScopedEnv.h"

#include <wx/uiaction.h>

namespace {

class FrameLayoutTest : public FrameTest {
protected:
    void CloseAndWait(MyFrame* frame) {
        frame->Close();
        ASSERT_TRUE(WaitUntilGone());
    }
};

TEST_F(FrameLayoutTest, SizePositionAndPanesComeBackOnTheNextStart) {
    MyFrame* first = Open();
    EXPECT_EQ(first->GetSize(), wxSize(800, 600)) << "first start";
    first->SetSize(wxRect(30, 40, 900, 700));
    first->Parts().mgr->GetPane("Acceleration Panel").Hide();
    first->Parts().mgr->GetPane("Glove List").BestSize(180, 420);
    first->Parts().mgr->Update();
    guitest::Pump(50);
    const wxString perspective = first->Parts().mgr->SavePerspective();
    const wxRect rect = first->GetRect();
    CloseAndWait(first);

    MyFrame* second = Open();
    EXPECT_EQ(second->GetSize(), wxSize(900, 700));
    EXPECT_EQ(second->GetPosition(), rect.GetPosition());
    EXPECT_FALSE(second->Parts().mgr->GetPane("Acceleration Panel").IsShown());
    EXPECT_TRUE(second->Parts().mgr->GetPane("Glove List").IsShown());
    EXPECT_EQ(second->Parts().mgr->SavePerspective(), perspective);
}

// A relative WINDIR: layout.ini (and the project) in that folder under the working directory,
// and the layout back from there; the settings library alone would look under the home folder.
TEST_F(FrameLayoutTest, ARelativeFolderKeepsTheLayoutUnderTheWorkingDirectory) {
    ScratchDir home("velmara-layout-home");
    ScopedEnv homeEnv("HOME", home.Path().c_str());
    ScopedWorkingDir inside(m_dir.Dir());
    ScopedEnv windir("WINDIR", "lab");
    const std::string folder = ScopedWorkingDir::Current() + "/lab";
    MyFrame* first = Open();
    first->SetSize(wxRect(30, 40, 900, 700));
    guitest::Pump(50);
    CloseAndWait(first);
    EXPECT_TRUE(std::ifstream(folder + "/layout.ini"));
    EXPECT_TRUE(std::ifstream(folder + "/mirel.ini"));
    EXPECT_FALSE(std::ifstream(home.Path() + "/lab/layout.ini"));
    MyFrame* second = Open();
    EXPECT_EQ(second->GetSize(), wxSize(900, 700));
    CloseAndWait(second);
}

TEST_F(FrameLayoutTest, AStoredLayoutThatDoesNotFitIsIgnored) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"too small", "[Window]\nx=0\ny=0\nwidth=50\nheight=40\npanes=layout2|\n"},
        {"no panes entry", "[Window]\nx=0\ny=0\nwidth=900\nheight=700\n"},
        {"not a layout", "[Window]\nx=0\ny=0\nwidth=900\nheight=700\npanes=rubbish\n"},
        {"not numbers", "[Window]\nx=a\ny=b\nwidth=c\nheight=d\npanes=layout2|\n"},
    };
    for (const auto& c : cases) {
        std::ofstream(LayoutFilePath()) << c.text;
        MyFrame* frame = Open();
        EXPECT_EQ(frame->GetSize(), wxSize(800, 600)) << c.name;
        for (const char* pane : {"Add Glove", "Glove List", "Acceleration Panel", "Finger Panel"})
            EXPECT_TRUE(frame->Parts().mgr->GetPane(pane).IsShown()) << c.name << ": " << pane;
        frame->Destroy();
        ASSERT_TRUE(WaitUntilGone());
    }
}

// At the first size the Glove List shows a whole row (the README's "click the row and press
// the Down key") and the Add Glove pane its button; the list's keys then work as the list
// control has them, without an assertion.
TEST_F(FrameLayoutTest, TheFirstSizeShowsAWholeRowAndTheAddButton) {
    {
        Project p;
        for (int port : {3, 4, 5})
            p.AddGlove(wxString::Format("glove %d", port), port, 0);
        ASSERT_TRUE(p.Save());
    }
    MyFrame* frame = Open();
    ASSERT_EQ(frame->GetSize(), wxSize(800, 600));
    wxListCtrl* list = frame->Parts().gloveList->m_list;
    ASSERT_TRUE(guitest::PumpUntil([&] { return list->GetCountPerPage() >= 1; }, 5000))
        << "the list is " << list->GetClientSize().y << " high";
    const AddGlovePanel* add = frame->Parts().addGlove;
    EXPECT_LE(add->m_addButton->GetRect().GetBottom(), add->GetClientSize().y - 1)
        << "Add Data Glove is cut off";

    SelectRow(frame, 0);
    list->SetFocus();
    ASSERT_TRUE(guitest::PumpUntil([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == list || focus->GetParent() == list);
    }));
    const struct {
        int key;
        long row;
    } cases[] = {{WXK_DOWN, 1}, {WXK_END, 2}, {WXK_UP, 1}, {WXK_HOME, 0}};
    wxUIActionSimulator keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        keys.Char(c.key);
        const auto selected = [&] {
            return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        };
        EXPECT_TRUE(guitest::PumpUntil([&] { return selected() == c.row; }, 2000))
            << "row " << selected();
    }
}

} // namespace
