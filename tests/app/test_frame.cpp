// The main frame with its real panels and events: menus, panes, saving, closing, and the
// start notification without a selected glove.
#include "test_frame_support.h"

#include "AccPanel.h"
#include "AddGlovePanel.h"
#include "BothHandsPane.h"
#include "CommandIds.h"
#include "FingerPanel.h"
#include "GloveLink.h"
#include "HandPane.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"
#include "OverviewPane.h"
#include "OverviewPanel.h"
#include "RecordingControl.h"
#include "SamplingThread.h"
#include "SamplingThreads.h"

#include <wx/menu.h>

namespace {

using Clock = std::chrono::steady_clock;

// Opens the main frame on a project file in a test directory, drives it by menu commands,
// notifications and closing, and checks the panes, the glove list, the project in memory and the
// file on disk. Events are processed during the call, so most results can be checked at once,
// while pane changes are pumped first. Closing has two stages: the call itself waits, saves and
// deletes the gloves, and the window goes later, which WaitUntilGone covers. The sampling thread
// table is global, so a test that fills it must empty it again.
long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST_F(FrameTest, MenusCarryTheirLabelsAndIds) {
    MyFrame* frame = Open();
    EXPECT_EQ("Velmara", frame->GetTitle());
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(frame->Parts().menuBar, bar);
    struct Item {
        int id;
        const char* label;
        wxItemKind kind = wxITEM_NORMAL;
    };
    struct Menu {
        const char* title;
        wxMenu* menu;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {"File",
         frame->Parts().fileMenu,
         {{6011, "Save Data"},
          {-1, "Start Recording...\tCtrl+R"},
          {-1, "Stop Recording"},
          {-1, "Marker..."},
          {-1, "Marker Keys..."},
          {-1, "Open Last Report"},
          {-1, "Replay Recording..."},
          {-1, "Export Recording..."},
          {6012, "Exit"}}},
        {"View",
         frame->Parts().viewMenu,
         {{6013, "Add Glove"},
          {6014, "Glove List"},
          {6015, "Acceleration Panel"},
          {ID_MENU_VIEW_HISTORY, "History"},
          {ID_MENU_VIEW_HISTORY_DEGREES, "History in Degrees", wxITEM_CHECK},
          {ID_MENU_VIEW_HAND, "3D Hand"},
          {frame->Parts().overview->MenuId(), "Overview", wxITEM_CHECK},
          {frame->Parts().bothHands->MenuId(), "Both Hands", wxITEM_CHECK}}},
        {"Tools",
         frame->Parts().toolsMenu,
         {{6016, "Streaming..."}, {-1, "Calibrate Glove..."}, {-1, "Calibration Profiles..."}}},
    };
    // The Replay menu's own items are the replay commands' (see their tests).
    ASSERT_EQ(4u, bar->GetMenuCount());
    EXPECT_EQ("Replay", bar->GetMenuLabel(3));
    for (size_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(menus[m].title);
        EXPECT_EQ(menus[m].title, bar->GetMenuLabel(m));
        wxMenu* menu = bar->GetMenu(m);
        EXPECT_EQ(menus[m].menu, menu);
        ASSERT_EQ(menus[m].items.size(), menu->GetMenuItemCount());
        for (size_t i = 0; i < menus[m].items.size(); ++i) {
            const wxMenuItem* item = menu->FindItemByPosition(i);
            if (menus[m].items[i].id != -1) { // -1: an id of the program's own choosing
                EXPECT_EQ(menus[m].items[i].id, item->GetId());
            }
            // The full label: no mnemonic, and a shortcut only where one is given here.
            EXPECT_EQ(menus[m].items[i].label, item->GetItemLabel());
            EXPECT_EQ(menus[m].items[i].kind, item->GetKind());
            EXPECT_TRUE(item->GetHelp().empty());
        }
    }
}

TEST_F(FrameTest, PanesComeInOrderWithTheirPlacement) {
    MyFrame* frame = Open();
    wxAuiPaneInfoArray& panes = frame->Parts().mgr->GetAllPanes();
    ASSERT_EQ(9u, panes.GetCount());
    struct Expect {
        wxWindow* window;
        const char* name;
        int direction;
        bool top, bottom, left, right, caption, close, floatable;
        int layer;
    };
    // The left column is the outer layer: it runs beside the Acceleration Panel, not above it.
    const Expect expected[] = {
        {frame->Parts().addGlove, "Add Glove", wxAUI_DOCK_LEFT, false, false, true, true, true,
         true, true, 1},
        {frame->Parts().gloveList, "Glove List", wxAUI_DOCK_LEFT, false, false, true, true, true,
         true, true, 1},
        {frame->Parts().acc, "Acceleration Panel", wxAUI_DOCK_BOTTOM, true, true, false, false,
         true, true, true, 0},
        {frame->Parts().finger, "Finger Panel", wxAUI_DOCK_CENTER, false, false, false, false,
         false, false, false, 0},
        {frame->Parts().history->Panel(), "History", wxAUI_DOCK_RIGHT, true, true, true, true, true,
         true, true, 0},
    };
    for (size_t i = 0; i < 5; ++i) {
        const wxAuiPaneInfo& p = panes.Item(i);
        const Expect& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.window, p.window);
        EXPECT_EQ(e.name, p.name);
        EXPECT_EQ(e.name, p.caption);
        EXPECT_EQ(e.direction, p.dock_direction);
        EXPECT_EQ(e.layer, p.dock_layer);
        EXPECT_EQ(0, p.dock_row);
        EXPECT_EQ(e.top, p.IsTopDockable());
        EXPECT_EQ(e.bottom, p.IsBottomDockable());
        EXPECT_EQ(e.left, p.IsLeftDockable());
        EXPECT_EQ(e.right, p.IsRightDockable());
        EXPECT_EQ(e.caption, p.HasCaption());
        EXPECT_EQ(e.close, p.HasCloseButton());
        EXPECT_EQ(e.floatable, p.IsFloatable());
        EXPECT_TRUE(p.IsShown());
    }
    // The 3D Hand, hidden until View > 3D Hand, also goes beside the Acceleration Panel, after
    // the replay's pane when both show.
    const wxAuiPaneInfo& hand = frame->Parts().mgr->GetPane("3D Hand");
    EXPECT_EQ(frame->Parts().hand->Panel(), hand.window);
    EXPECT_EQ(wxAUI_DOCK_BOTTOM, hand.dock_direction);
    EXPECT_EQ(0, hand.dock_row);
    EXPECT_EQ(2, hand.dock_pos);
    EXPECT_FALSE(hand.IsShown());
    // The Overview, hidden until View > Overview, at the right edge the whole frame's height.
    const wxAuiPaneInfo& overview = frame->Parts().mgr->GetPane("Overview");
    EXPECT_EQ(static_cast<wxWindow*>(frame->Parts().overview->Panel()), overview.window);
    EXPECT_EQ(wxAUI_DOCK_RIGHT, overview.dock_direction);
    EXPECT_EQ(1, overview.dock_layer);
    EXPECT_FALSE(overview.IsShown());
    // Both Hands, hidden until View > Both Hands, along the bottom under everything.
    const wxAuiPaneInfo& both = frame->Parts().mgr->GetPane("Both Hands");
    EXPECT_EQ(frame->Parts().bothHands->Panel(), both.window);
    EXPECT_EQ(wxAUI_DOCK_BOTTOM, both.dock_direction);
    EXPECT_EQ(2, both.dock_layer);
    EXPECT_FALSE(both.IsShown());
    // The replay's pane, hidden until a replay opens, shares the Acceleration Panel's row.
    const wxAuiPaneInfo& replay = frame->Parts().mgr->GetPane("Replay");
    EXPECT_EQ("Replay", replay.name);
    EXPECT_EQ(wxAUI_DOCK_BOTTOM, replay.dock_direction);
    EXPECT_EQ(0, replay.dock_row);
    EXPECT_FALSE(replay.IsShown());
    EXPECT_EQ(wxSize(400, 200), panes.Item(2).min_size);
    EXPECT_EQ(wxSize(450, 200), panes.Item(2).floating_size);
    // The bottom row starts about as high as the panels were made; the left column wide
    // enough for the list's headings.
    EXPECT_GE(frame->Parts().addGlove->GetSize().x, frame->Parts().gloveList->WidthForHeadings());
    EXPECT_NEAR(200, frame->Parts().acc->GetSize().y, 10);
    EXPECT_LT(frame->Parts().addGlove->GetScreenPosition().y,
              frame->Parts().gloveList->GetScreenPosition().y);
}

// Each View item brings its closed pane back where it was; on a visible pane it changes nothing.
TEST_F(FrameTest, ViewItemsShowClosedPanesAgain) {
    MyFrame* frame = Open();
    struct Case {
        int id;
        wxWindow* panel;
    };
    const Case cases[] = {{ID_MENU_VIEW_ADD_GLOVE, frame->Parts().addGlove},
                          {ID_MENU_VIEW_GLOVE_LIST, frame->Parts().gloveList},
                          {ID_MENU_VIEW_ACC_PANEL, frame->Parts().acc},
                          {ID_MENU_VIEW_HISTORY, frame->Parts().history->Panel()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        wxAuiPaneInfo& pane = frame->Parts().mgr->GetPane(c.panel);
        const int direction = pane.dock_direction;
        const wxRect before = pane.rect;

        ChooseMenu(frame, c.id); // visible already: nothing moves
        guitest::Pump(30);
        EXPECT_TRUE(pane.IsShown());
        EXPECT_EQ(before, frame->Parts().mgr->GetPane(c.panel).rect);

        frame->Parts().mgr->ClosePane(pane); // what the pane's close button does
        frame->Parts().mgr->Update();
        guitest::Pump(30);
        ASSERT_FALSE(c.panel->IsShown());

        ChooseMenu(frame, c.id);
        guitest::Pump(30);
        EXPECT_TRUE(frame->Parts().mgr->GetPane(c.panel).IsShown());
        EXPECT_TRUE(c.panel->IsShown());
        EXPECT_EQ(direction, frame->Parts().mgr->GetPane(c.panel).dock_direction);
        EXPECT_FALSE(frame->Parts().mgr->GetPane(c.panel).IsFloating());
        EXPECT_EQ(before, frame->Parts().mgr->GetPane(c.panel).rect);
    }
}

TEST_F(FrameTest, LoadsTheProjectFileAndListsItsGloves) {
    {
        Project p;
        p.AddGlove("left one", 3, 1);
        p.AddGlove("right one", 4, 0);
        p.Save();
    }
    MyFrame* frame = Open();
    ASSERT_EQ(2u, frame->GetSession().GetProject().m_gloves.GetCount());
    ASSERT_EQ(2, frame->Parts().gloveList->m_list->GetItemCount());
    EXPECT_EQ("left one", frame->Parts().gloveList->m_list->GetItemText(0, 0));
    EXPECT_EQ("right one", frame->Parts().gloveList->m_list->GetItemText(1, 0));
    EXPECT_EQ(&frame->GetSession().GetProject(), frame->Parts().addGlove->m_project);
    EXPECT_EQ(&frame->GetSession().GetProject(), frame->Parts().finger->m_project);
    EXPECT_EQ(&frame->GetSession().GetProject(), frame->Parts().acc->m_project);
    EXPECT_TRUE(guitest::Messages().empty());
}

TEST_F(FrameTest, SaveDataWritesTheProjectFile) {
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("abc", 3, 1);
    ChooseMenu(frame, ID_MENU_SAVE);
    const std::vector<uint8_t> bytes = ReadFileBytes(m_dir.ProjectFile());
    const ParsedProject parsed = DecodeProject(bytes.data(), bytes.size());
    ASSERT_EQ(1u, parsed.gloves.size());
    EXPECT_EQ("abc", parsed.gloves[0].label);
    EXPECT_EQ(3, parsed.gloves[0].comport);
    EXPECT_TRUE(m_frame) << "saving must not close the frame";
}

// While another instance holds the project, the frame says so in its title and a message and
// neither Save Data nor the close writes the file.
TEST_F(FrameTest, SecondInstanceIsReadOnlyAndNeverSaves) {
    {
        Project p;
        p.AddGlove("theirs", 3, 1);
        ASSERT_TRUE(p.Save());
    }
    const std::vector<uint8_t> before = ReadFileBytes(m_dir.ProjectFile());
    ProjectLock otherInstance;
    ASSERT_EQ(ProjectLock::Acquired, otherInstance.Acquire(m_dir.ProjectFile()));
    MyFrame* frame = Open();
    EXPECT_EQ("Velmara (read-only)", frame->GetTitle());
    ASSERT_EQ(1u, guitest::Messages().size());
    EXPECT_NE(wxNOT_FOUND, guitest::Messages()[0].Find("read-only"));
    EXPECT_EQ(1, frame->Parts().gloveList->m_list->GetItemCount()) << "their gloves are shown";
    frame->GetSession().GetProject().AddGlove("mine", 4, 0);
    ChooseMenu(frame, ID_MENU_SAVE);
    frame->Close(true);
    ASSERT_TRUE(WaitUntilGone());
    EXPECT_EQ(before, ReadFileBytes(m_dir.ProjectFile()));
    EXPECT_EQ(3u, guitest::Messages().size()) << "each refused save says so";
}

// The added-glove notification rebuilds the list (the add-glove panel's path).
TEST_F(FrameTest, GloveAddedNotificationRefreshesTheList) {
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("new", 5, 0);
    EXPECT_EQ(0, frame->Parts().gloveList->m_list->GetItemCount());
    wxCommandEvent added(wxEVT_NULL, ID_GLOVE_ADDED);
    frame->GetEventHandler()->ProcessEvent(added);
    EXPECT_EQ(1, frame->Parts().gloveList->m_list->GetItemCount());
}

TEST_F(FrameTest, StartNotificationWithoutSelectedGloveDoesNothing) {
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("unselected", 1, 0);
    frame->GetSession().GetProject().m_gloves.Item(0).sampling = true;
    wxCommandEvent start(wxEVT_NULL, ID_START_SAMPLING);
    frame->GetEventHandler()->ProcessEvent(start);
    guitest::Pump(50);
    EXPECT_EQ(0, frame->GetSession().ThreadCount());
    EXPECT_EQ(nullptr, g_samplingThreads[0]);
    EXPECT_FALSE(frame->GetSession().Running(frame->GetSession().GetProject().m_gloves.Item(0).id));
    EXPECT_TRUE(guitest::Messages().empty());
}

// With no thread ever started, the close box still waits a second, saves and goes.
TEST_F(FrameTest, CloseWithoutThreadsWaitsOneSecondAndSaves) {
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("kept", 2, 0);
    const auto begin = Clock::now();
    frame->Close(); // not forced: as the close box
    const long ms = ElapsedMs(begin);
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 10000) << "no further wait without threads (bound generous for a busy machine)";
    EXPECT_EQ(0u, frame->GetSession().GetProject().m_gloves.GetCount())
        << "gloves are deleted on close";
    ASSERT_TRUE(WaitUntilGone());
    const std::vector<uint8_t> bytes = ReadFileBytes(m_dir.ProjectFile());
    const ParsedProject parsed = DecodeProject(bytes.data(), bytes.size());
    ASSERT_EQ(1u, parsed.gloves.size());
    EXPECT_EQ("kept", parsed.gloves[0].label);
}

// Closing while a recording runs asks first: Keep Recording leaves the window and the recording
// as they were; the stop answer runs the close sequence. A forced close does not ask.
TEST_F(FrameTest, CloseDuringARecordingAsksFirst) {
    MyFrame* frame = Open();
    std::vector<wxString> asked;
    bool answer = false;
    frame->Parts().recording->ask = [&](const wxString& question, const wxString& yes,
                                        const wxString&) {
        asked.push_back(question + " / " + yes);
        return answer;
    };
    frame->Close(); // nothing records: no question
    ASSERT_TRUE(WaitUntilGone());
    EXPECT_TRUE(asked.empty());

    frame = Open();
    frame->Parts().recording->ask = [&](const wxString& question, const wxString& yes,
                                        const wxString&) {
        asked.push_back(question + " / " + yes);
        return answer;
    };
    const std::string path = m_dir.Dir() + "/closing.csv";
    ASSERT_TRUE(frame->Parts().recording->Start(path));
    frame->Close();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("A recording is running. Stop it and close the program? / Stop Recording and Close",
              asked[0]);
    guitest::Pump(100);
    ASSERT_TRUE(m_frame) << "Keep Recording keeps the window";
    EXPECT_TRUE(frame->Parts().recording->Recording());
    answer = true;
    frame->Close();
    EXPECT_EQ(2u, asked.size());
    ASSERT_TRUE(WaitUntilGone());
    EXPECT_TRUE(wxFileExists(path));

    frame = Open();
    frame->Parts().recording->ask = [&](const wxString&, const wxString&, const wxString&) {
        ADD_FAILURE() << "a forced close asked";
        return false;
    };
    ASSERT_TRUE(frame->Parts().recording->Start(m_dir.Dir() + "/forced.csv"));
    frame->Close(true);
    ASSERT_TRUE(WaitUntilGone());
}

TEST_F(FrameTest, ExitItemRunsTheCloseSequence) {
    MyFrame* frame = Open();
    const auto begin = Clock::now();
    // The command is handled before this call returns, so the time checked next includes the wait
    // of the close sequence.
    ChooseMenu(frame, ID_MENU_EXIT);
    EXPECT_GE(ElapsedMs(begin), 1000);
    EXPECT_TRUE(WaitUntilGone());
    EXPECT_EQ(4u, ReadFileBytes(m_dir.ProjectFile()).size()) << "an empty project was saved";
}

// The table refuses a start only when every entry holds a live thread, and never overruns. The
// program-wide table is filled with stand-ins, as the session reads it.
TEST_F(FrameTest, FullTableOfLiveThreadsRefusesWithTheLogError) {
    MyFrame* frame = Open();
    frame->GetSession().GetProject().AddGlove("g", 1, 0);
    DataGlove* glove = &frame->GetSession().GetProject().m_gloves.Item(0);
    frame->GetSession().GetProject().m_selectedGlove = glove;
    // Stand-ins for live threads: never run, so the frame must neither join nor reuse them.
    std::vector<std::unique_ptr<SamplingThread>> live;
    auto standIn = std::make_shared<GloveLink>(*glove, std::make_shared<LinkEvents>());
    for (int i = 0; i < kSamplingThreadSlots; ++i) {
        live.emplace_back(new SamplingThread(standIn, SerialTimeouts{}));
        live.back()->m_running = true;
        g_samplingThreads[i] = live.back().get();
    }
    {
        LogRecorder log;
        wxCommandEvent start(wxEVT_NULL, ID_START_SAMPLING);
        frame->GetEventHandler()->ProcessEvent(start);
        EXPECT_EQ(1, log.Count(wxLOG_Error, "Can't create sampling thread!"));
    }
    EXPECT_EQ(kSamplingThreadSlots, frame->GetSession().ThreadCount());
    for (int i = 0; i < kSamplingThreadSlots; ++i)
        ASSERT_EQ(live[i].get(), g_samplingThreads[i]) << "entry " << i;
    EXPECT_FALSE(frame->GetSession().Running(glove->id)) << "no thread was made for it";
    for (int i = 0; i < kSamplingThreadSlots; ++i)
        g_samplingThreads[i] = nullptr;
}

} // namespace
