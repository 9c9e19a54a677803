// The window's size, position and pane layout come back on the next start; without a stored
// layout, or with one that does not fit, the built-in 800 x 600 layout is used.
#include "test_frame_support.h"

#include "AddGlovePanel.h"
#include "DevicePicker.h"
#include "FrameLayout.h"
#include "ScopedEnv.h"

#include <wx/uiaction.h>

namespace {

class FrameLayoutTest : public FrameTest {
protected:
    // The frame is deleted some time after Close() returns, so the wait keeps the next Open() from
    // meeting the old window. A failed ASSERT here leaves only this helper, not the calling test.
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

// At the first start, with no stored layout: every pane of the window as it always was, three
// whole rows of the list, its headings and the device list of the Add Glove pane uncut; the
// Overview waits for View > Overview.
TEST_F(FrameLayoutTest, TheFirstScreenShowsRowsHeadingsAndTheDeviceList) {
    {
        Project p;
        for (int port = 1; port <= 8; ++port)
            p.AddGlove(wxString::Format("glove %d", port), port, port % 2);
        ASSERT_TRUE(p.Save());
    }
    MyFrame* frame = Open();
    ASSERT_EQ(frame->GetSize(), wxSize(800, 600));
    wxListCtrl* list = frame->Parts().gloveList->m_list;
    EXPECT_TRUE(guitest::PumpUntil([&] { return list->GetCountPerPage() >= 3; }, 5000))
        << "the list shows " << list->GetCountPerPage() << " whole rows";
    for (const char* pane : {"Add Glove", "Glove List", "Acceleration Panel", "Finger Panel"}) {
        const wxAuiPaneInfo& info = frame->Parts().mgr->GetPane(pane);
        EXPECT_TRUE(info.IsShown() && info.window->IsShownOnScreen()) << pane;
        EXPECT_GT(info.window->GetClientSize().x * info.window->GetClientSize().y, 0) << pane;
    }
    EXPECT_FALSE(frame->Parts().mgr->GetPane("Overview").IsShown());

    const AddGlovePanel* add = frame->Parts().addGlove;
    EXPECT_LE(add->m_devicePicker->GetRect().GetBottom(), add->GetClientSize().y - 1)
        << "the device list is cut off";
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        // The header keeps a margin of several pixels on either side of its text.
        EXPECT_GE(list->GetColumnWidth(c), list->GetTextExtent(column.GetText()).x + 10)
            << "heading '" << column.GetText() << "' is cut";
    }
}

// A layout.ini written by the build before the Overview existed (left column inside the
// bottom row, no Overview pane): it still loads as it was stored, the new pane stays hidden.
TEST_F(FrameLayoutTest, ALayoutStoredByAnEarlierVersionStillLoads) {
    std::ofstream(LayoutFilePath())
        << "[Window]\nx=20\ny=30\nwidth=900\nheight=700\npanes=layout2|"
           "name=Add Glove;caption=Add Glove;state=2099148;dir=4;layer=0;row=0;pos=0;prop=100000;"
           "bestw=200;besth=200;minw=-1;minh=118;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;"
           "floath=-1|name=Glove List;caption=Glove List;state=2099148;dir=4;layer=0;row=0;pos=1;"
           "prop=100000;bestw=200;besth=200;minw=-1;minh=163;maxw=-1;maxh=-1;floatx=-1;"
           "floaty=-1;floatw=-1;floath=-1|name=Acceleration Panel;caption=Acceleration Panel;"
           "state=2099184;dir=3;layer=0;row=0;pos=0;prop=100000;bestw=400;besth=200;minw=400;"
           "minh=200;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=450;floath=200|name=Finger Panel;"
           "caption=Finger Panel;state=768;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=200;"
           "besth=200;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|"
           "name=History;caption=History;state=2099196;dir=2;layer=0;row=0;pos=0;prop=100000;"
           "bestw=380;besth=400;minw=240;minh=220;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=640;"
           "floath=420|name=Replay;caption=Replay;state=2099198;dir=3;layer=0;row=0;pos=1;"
           "prop=40000;bestw=240;besth=200;minw=200;minh=150;maxw=-1;maxh=-1;floatx=-1;"
           "floaty=-1;floatw=-1;floath=-1|dock_size(4,0,0)=202|dock_size(3,0,0)=219|"
           "dock_size(5,0,0)=202|dock_size(2,0,0)=242|\n";
    MyFrame* frame = Open();
    EXPECT_EQ(frame->GetSize(), wxSize(900, 700));
    wxAuiManager* mgr = frame->Parts().mgr;
    for (const char* pane :
         {"Add Glove", "Glove List", "Acceleration Panel", "Finger Panel", "History"})
        EXPECT_TRUE(mgr->GetPane(pane).IsShown()) << pane;
    EXPECT_FALSE(mgr->GetPane("Replay").IsShown());
    EXPECT_FALSE(mgr->GetPane("Overview").IsShown()) << "a pane the file does not name";
    EXPECT_EQ(mgr->GetPane("Glove List").dock_layer, 0) << "the stored layout was not applied";
    const AddGlovePanel* add = frame->Parts().addGlove;
    EXPECT_TRUE(guitest::PumpUntil(
        [&] { return add->m_devicePicker->GetRect().GetBottom() <= add->GetClientSize().y - 1; },
        5000))
        << "the device list is cut off";
}

} // namespace
