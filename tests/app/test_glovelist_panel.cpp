// The glove list panel driven through its real controls: rows, selection, buttons, removal.
#include "test_glovelist_fixture.h"

#include "GloveListLayout.h"

#include <wx/uiaction.h>

namespace {

class GloveListPanelTest : public PanelTest<GloveListPanel> {
protected:
    // Appends a glove and refills the list, as loading the project file and the frame would.
    DataGlove& Add(const char* label, int comport, int type) {
        project.AddGlove(label, comport, type);
        DataGlove& g = project.m_gloves.Last();
        panel->RefreshList();
        return g;
    }
    std::vector<wxString> Messages() const { return guitest::Messages(); }
};

TEST_F(GloveListPanelTest, RowsFollowTheProjectAndNothingIsSelectedAtFirst) {
    Add("Alpha", 3, 0);
    Add("Beta", 12, 1);
    DataGlove& odd = Add("Gamma", 256, 1);
    odd.type = 7; // as read from an edited project file
    panel->RefreshList();

    EXPECT_EQ(panel->GetName(), "addutentedlg");
    const char* headings[] = {"Label", "Type", "Com Port", "ID"};
    ASSERT_EQ(panel->m_list->GetColumnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        wxListItem col;
        col.SetMask(wxLIST_MASK_TEXT);
        panel->m_list->GetColumn(c, col);
        EXPECT_EQ(col.GetText(), headings[c]);
    }
    const char* rows[][4] = {
        {"Alpha", "Right", "3", "1"}, {"Beta", "Left", "12", "2"}, {"Gamma", "Left", "256", "3"}};
    ASSERT_EQ(panel->m_list->GetItemCount(), 3);
    for (long r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Cell(panel->m_list, r, c), rows[r][c]) << "row " << r << " column " << c;
        EXPECT_EQ(panel->m_list->GetItemData(r), static_cast<wxUIntPtr>(r + 1));
    }
    EXPECT_EQ(SelectedRow(panel->m_list), -1);
    EXPECT_EQ(panel->m_selectedId, -1);
    EXPECT_EQ(States(panel), kNotSampling);
    EXPECT_TRUE(panel->m_removeButton->IsEnabled());

    // With no glove selected, Start does nothing and Remove only complains.
    Click(panel->m_startButton);
    Click(panel->m_removeButton);
    EXPECT_TRUE(frame->notifications.empty());
    for (size_t i = 0; i < project.m_gloves.GetCount(); ++i)
        EXPECT_FALSE(project.m_gloves.Item(i).sampling);
    EXPECT_EQ(Messages(), std::vector<wxString>{"Glove not selected"});
    EXPECT_EQ(project.m_gloves.GetCount(), 3u);
}

// A label a file brought in at any length: the row shows only its start.
TEST_F(GloveListPanelTest, RowShowsTheStartOfAHugeLabel) {
    const wxString huge(wxUniChar('x'), 1u << 20);
    Add(huge, 3, 0);
    Add(wxString(wxUniChar('y'), kMaxLabelLength), 4, 0);
    panel->RefreshList();
    EXPECT_EQ(panel->m_list->GetItemText(0, 0), huge.Left(kMaxLabelLength) + "...");
    EXPECT_EQ(panel->m_list->GetItemText(1, 0), wxString(wxUniChar('y'), kMaxLabelLength));
}

TEST_F(GloveListPanelTest, SelectingARowShowsThatGlovesSamplingState) {
    DataGlove& running = Add("Running", 1, 0);
    DataGlove& idle = Add("Idle", 2, 1);
    running.sampling = true;

    SelectRow(panel->m_list, 0);
    EXPECT_EQ(project.m_selectedGlove.load(), &running);
    EXPECT_EQ(panel->m_selectedId, running.id);
    EXPECT_EQ(States(panel), kStarting);

    SelectRow(panel->m_list, 1);
    EXPECT_EQ(project.m_selectedGlove.load(), &idle);
    EXPECT_EQ(panel->m_selectedId, idle.id);
    EXPECT_EQ(States(panel), kNotSampling);

    SelectRow(panel->m_list, 0);
    EXPECT_EQ(States(panel), kStarting);

    // A row whose id matches no glove changes nothing.
    panel->m_list->SetItemData(1, 99);
    SelectRow(panel->m_list, 1);
    EXPECT_EQ(project.m_selectedGlove.load(), &running);
    EXPECT_EQ(panel->m_selectedId, running.id);
    EXPECT_EQ(States(panel), kStarting);

    EXPECT_TRUE(frame->notifications.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GloveListPanelTest, StartIsSeenByTheFrameWithTheFlagSetAndStopSendsNothing) {
    DataGlove& g = Add("Glove", 4, 0);
    SelectRow(panel->m_list, 0);
    bool flagSeen = false;
    ButtonStates statesSeen{};
    frame->onNotify = [&](int) {
        flagSeen = g.sampling;
        statesSeen = States(panel);
    };

    Click(panel->m_startButton);
    EXPECT_EQ(frame->notifications, std::vector<int>{ID_START_SAMPLING});
    EXPECT_TRUE(flagSeen);
    EXPECT_EQ(statesSeen, kStarting);
    EXPECT_TRUE(g.sampling);

    Click(panel->m_stopButton);
    EXPECT_FALSE(g.sampling);
    EXPECT_EQ(States(panel), kNotSampling);
    EXPECT_EQ(frame->notifications, std::vector<int>{ID_START_SAMPLING});
}

// A glove whose link has no packets (its start failed, or it has not begun) offers no Self
// Calibration, and the command does nothing to the ranges it has.
TEST_F(GloveListPanelTest, SelfCalibrationNeedsAStreamingLink) {
    DataGlove& g = Add("Glove", 2, 0);
    const int mins[5] = {100, 110, 120, 130, 140};
    const int maxs[5] = {900, 910, 920, 930, 940};
    g.SetRanges(mins, maxs);
    g.sampling = true; // started, but nothing streams
    SelectRow(panel->m_list, 0);
    EXPECT_EQ(States(panel), kStarting);

    wxCommandEvent press(wxEVT_BUTTON, panel->m_selfCalButton->GetId());
    press.SetEventObject(panel->m_selfCalButton);
    panel->m_selfCalButton->GetEventHandler()->ProcessEvent(press);
    const GloveValues v = g.Snapshot();
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(v.fmin[j], mins[j]) << "finger " << j;
        EXPECT_EQ(v.fmax[j], maxs[j]) << "finger " << j;
    }
    EXPECT_FALSE(v.selfcalib);
    EXPECT_TRUE(frame->notifications.empty());
}

TEST_F(GloveListPanelTest, RemovingTheSelectedGloveDropsItsRowAndTheSelection) {
    Add("One", 1, 0);
    DataGlove& two = Add("Two", 2, 1);
    Add("Three", 3, 0);
    two.sampling = true; // its thread has already gone; the flag alone keeps no one waiting
    SelectRow(panel->m_list, 1);
    ASSERT_EQ(States(panel), kStarting);

    Click(panel->m_removeButton);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(project.m_gloves.GetCount(), 2u);
    EXPECT_EQ(project.m_gloves.Item(0).id, 1);
    EXPECT_EQ(project.m_gloves.Item(1).id, 3);
    ASSERT_EQ(panel->m_list->GetItemCount(), 2);
    EXPECT_EQ(Cell(panel->m_list, 1, 0), "Three");
    EXPECT_EQ(project.m_selectedGlove.load(), nullptr);
    EXPECT_EQ(panel->m_selectedId, -1);
    EXPECT_EQ(SelectedRow(panel->m_list), -1);
    // Nothing is selected any more, so Stop must not stay offered.
    EXPECT_EQ(States(panel), kNotSampling);

    Click(panel->m_startButton);
    EXPECT_TRUE(frame->notifications.empty());
    Click(panel->m_removeButton);
    EXPECT_EQ(Messages(), std::vector<wxString>{"Glove not selected"});
    EXPECT_EQ(project.m_gloves.GetCount(), 2u);
}

TEST_F(GloveListPanelTest, RemoveRefusesGlovesItCannotTake) {
    DataGlove& zero = Add("Zero", 1, 0);
    zero.id = 0; // possible only from an edited project file
    DataGlove& five = Add("Five", 5, 0);
    panel->RefreshList();

    SelectRow(panel->m_list, 0);
    EXPECT_EQ(project.m_selectedGlove.load(), &zero);
    Click(panel->m_removeButton);
    EXPECT_EQ(Messages(), std::vector<wxString>{"Glove not selected"});
    EXPECT_EQ(project.m_gloves.GetCount(), 2u);

    // The selected glove vanished behind the panel's back: reported, and the list rebuilt.
    guitest::ClearMessages();
    SelectRow(panel->m_list, 1);
    ASSERT_TRUE(project.RemoveGlove(five.id));
    Click(panel->m_removeButton);
    EXPECT_EQ(Messages(), std::vector<wxString>{"Cannot remove the selected glove"});
    EXPECT_EQ(panel->m_list->GetItemCount(), 1);
    EXPECT_EQ(panel->m_selectedId, -1);
}

TEST_F(GloveListPanelTest, ARebuildForgetsTheRowButNotTheSelectedGlove) {
    DataGlove& first = Add("First", 1, 0);
    SelectRow(panel->m_list, 0);
    Add("Second", 2, 0); // the frame rebuilds the list after every add

    EXPECT_EQ(SelectedRow(panel->m_list), -1);
    EXPECT_EQ(panel->m_selectedId, -1);
    Click(panel->m_removeButton);
    EXPECT_EQ(Messages(), std::vector<wxString>{"Glove not selected"});
    EXPECT_EQ(project.m_gloves.GetCount(), 2u);

    // Start still acts on the glove selected before the rebuild.
    Click(panel->m_startButton);
    EXPECT_TRUE(first.sampling);
    EXPECT_EQ(frame->notifications, std::vector<int>{ID_START_SAMPLING});
}

// Paints that cause further paints would keep the list busy recomputing its rows, which then
// never show, and would burn the GUI thread.
TEST_F(GloveListPanelTest, ASettledPanelStopsRepainting) {
    frame->SetClientSize(300, 400);
    Add("Glove with a label", 12, 0);
    Add("Another glove", 3, 1);
    // Owned by the handler too: a paint may still come after the test body has returned.
    auto counter = std::make_shared<int>(0);
    int& paints = *counter;
    panel->Bind(wxEVT_PAINT, [counter](wxPaintEvent& e) {
        ++*counter;
        e.Skip();
    });
    ASSERT_TRUE(guitest::PumpUntil([&] { return paints > 0; }, 20000)) << "never painted";
    guitest::Pump(300);
    const int settled = paints;
    guitest::Pump(500);
    EXPECT_LE(paints - settled, 1) << "paints while nothing changed";
}

// The panel placed in a client area of the given size, after its first paint.
void ExpectLayout(GloveListPanel* panel, NotifyRecorder* frame, int w, int h) {
    frame->SetClientSize(w, h);
    const auto want = mgmt_layout::LayOutGloveList(w, h);
    const wxRect wantList(want.list.x, want.list.y, want.list.width, want.list.height);
    ASSERT_TRUE(guitest::PumpUntil([&] {
        panel->Refresh();
        return panel->GetClientSize() == wxSize(w, h) && panel->m_list->GetRect() == wantList;
    })) << "list at "
        << panel->m_list->GetRect().x << "," << panel->m_list->GetRect().y << " "
        << panel->m_list->GetRect().width << "x" << panel->m_list->GetRect().height;
    const std::pair<wxButton*, mgmt_layout::Box> buttons[] = {
        {panel->m_removeButton, want.remove},
        {panel->m_startButton, want.start},
        {panel->m_stopButton, want.stop},
        {panel->m_selfCalButton, want.selfCal}};
    for (const auto& [button, box] : buttons)
        EXPECT_EQ(button->GetRect(), wxRect(box.x, box.y, box.width, box.height))
            << button->GetLabel().utf8_str().data();
    const auto widths = mgmt_layout::GloveListColumnWidths(panel->m_list->GetClientSize().x);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(panel->m_list->GetColumnWidth(c), widths[c]) << "column " << c;
}

TEST_F(GloveListPanelTest, PaintPlacesTheListAndButtonsFromTheClientSize) {
    Add("Glove", 1, 0);
    ExpectLayout(panel, frame, 300, 400);
    EXPECT_EQ(panel->m_startButton->GetPosition().y, 330);
    // Lower than the buttons need: the list gets no height and nothing asserts.
    ExpectLayout(panel, frame, 300, 60);
    ExpectLayout(panel, frame, 500, 250);
}

} // namespace

namespace {

// At a height that leaves the list no whole row, the list control would assert ("should have
// non zero page size") at the first key: the panel moves the selection itself instead.
TEST_F(GloveListPanelTest, KeysMoveTheSelectionWhenTheListShowsNoWholeRow) {
    Add("Alpha", 3, 0);
    Add("Beta", 4, 1);
    Add("Gamma", 5, 0);
    frame->SetClientSize(300, 125); // the list is 25 high: its column header and no row
    ASSERT_TRUE(guitest::PumpUntil([&] {
        panel->Refresh();
        return panel->m_list->GetSize().y == 25;
    }));
    ASSERT_EQ(0, panel->m_list->GetCountPerPage());
    panel->m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    frame->Raise();
    panel->m_list->SetFocus();
    ASSERT_TRUE(guitest::PumpUntil([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == panel->m_list || focus->GetParent() == panel->m_list);
    }));
    struct Case {
        int key;
        long row; // selected afterwards
    };
    const Case cases[] = {{WXK_DOWN, 1}, {WXK_END, 2},  {WXK_DOWN, 2},     {WXK_UP, 1},
                          {WXK_HOME, 0}, {WXK_UP, 0},   {WXK_PAGEDOWN, 1}, {WXK_PAGEUP, 0},
                          {'x', 0},      {WXK_RIGHT, 0}};
    wxUIActionSimulator keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        keys.Char(c.key);
        guitest::PumpUntil([&] { return SelectedRow(panel->m_list) == c.row; }, 2000);
        guitest::Pump(20); // a wrong move would show by now
        EXPECT_EQ(c.row, SelectedRow(panel->m_list));
        const DataGlove* selected = project.m_selectedGlove;
        ASSERT_NE(nullptr, selected);
        EXPECT_EQ(c.row + 1, selected->id) << "the selected glove follows the row";
    }
}

} // namespace
