#include "MyFrame.h"

#include "AccPanel.h"
#include "AddGlovePanel.h"
#include "BothHandsPane.h"
#include "CalibrationControl.h"
#include "CommandIds.h"
#include "DockPaint.h"
#include "ExportControl.h"
#include "FingerPanel.h"
#include "FirstScreen.h"
#include "FrameLayout.h"
#include "FrameOsc.h"
#include "GloveListPanel.h"
#include "HandPane.h"
#include "HistoryCanvas.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"
#include "LiveStatus.h"
#include "MarkerKeys.h"
#include "Messages.h"
#include "OverviewPane.h"
#include "OverviewPanel.h"
#include "RecordingControl.h"
#include "RecordingSources.h"
#include "ReplayBar.h"
#include "ReplayControl.h"
#include "SessionText.h"
#include "UnattendedRun.h"

#include <wx/accel.h>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <vector>

// clang-format off
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(ID_MENU_VIEW_ACC_PANEL, MyFrame::OnMenu)
    EVT_MENU(ID_MENU_VIEW_ADD_GLOVE, MyFrame::OnMenu)
    EVT_MENU(ID_MENU_EXIT, MyFrame::OnMenu)
    EVT_MENU(ID_MENU_VIEW_GLOVE_LIST, MyFrame::OnMenu)
    EVT_MENU(ID_MENU_SAVE, MyFrame::OnMenu)
    EVT_MENU(ID_MENU_TOOLS_STREAMING, MyFrame::OnMenu)
    EVT_CLOSE(MyFrame::OnClose)
    EVT_SIZE(MyFrame::OnSize)
    EVT_PAINT(MyFrame::OnPaint)
    EVT_COMMAND(ID_GLOVE_ADDED, wxEVT_NULL, MyFrame::OnRefreshGloveList)
    EVT_COMMAND(ID_START_SAMPLING, wxEVT_NULL, MyFrame::OnStartSampling)
    EVT_COMMAND(ID_REFRESH_DISPLAYS, wxEVT_NULL, MyFrame::OnRefreshDisplays)
wxEND_EVENT_TABLE();
// clang-format on

namespace {
const wxPoint kPanelPos(10, 10);
const wxSize kPanelSize(200, 200);
const int kCloseGraceMs = 1000;

// Paints windows that were just shown (the busy notice) without dispatching input or the
// program's own queued events, which must not run in the middle of the close sequence.
void PaintPendingWindows() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI);
}
} // namespace

MyFrame::MyFrame()
    : wxFrame(nullptr, wxID_ANY, _("Velmara"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE),
      m_mgr(nullptr, wxAUI_MGR_DEFAULT), m_session(SessionOptions()) {
    // The windows that need idle events are marked where they are made (QuietIdle.h); the
    // others no longer get one after every tick.
    SendIdleOnlyWhereAsked();
    // The toolkit makes a drawing context for the frame at every frame the displays paint, and
    // that asks the theme for the frame's font and colours each time: they are set once, as
    // they are.
    SetOwnFont(GetFont());
    SetOwnBackgroundColour(GetBackgroundColour());
    SetOwnForegroundColour(GetForegroundColour());
    SetSize(800, 600);
    m_mgr.SetManagedWindow(this);
    CreatePanels();

    // The left column is the outer layer, so it runs the frame's whole height beside the
    // Acceleration Panel: room for the Add Glove pane and several rows of the list.
    m_mgr.AddPane(m_addGlovePanel, wxAuiPaneInfo()
                                       .Name("Add Glove")
                                       .Caption(_("Add Glove"))
                                       .Left()
                                       .Layer(1)
                                       .Row(0)
                                       .Position(0)
                                       .TopDockable(false)
                                       .BottomDockable(false)
                                       .RightDockable(true));
    m_mgr.AddPane(m_gloveListPanel, wxAuiPaneInfo()
                                        .Name("Glove List")
                                        .Caption(_("Glove List"))
                                        .Left()
                                        .Layer(1)
                                        .Row(0)
                                        .Position(0)
                                        .TopDockable(false)
                                        .BottomDockable(false));
    m_mgr.AddPane(m_accPanel, wxAuiPaneInfo()
                                  .Name("Acceleration Panel")
                                  .Caption(_("Acceleration Panel"))
                                  .Bottom()
                                  .Layer(0)
                                  .Row(0)
                                  .Position(0)
                                  .TopDockable(true)
                                  .BottomDockable(true)
                                  .LeftDockable(false)
                                  .RightDockable(false)
                                  .MinSize(400, 200)
                                  .FloatingSize(450, 200));
    m_mgr.AddPane(m_fingerPanel, wxAuiPaneInfo()
                                     .Name("Finger Panel")
                                     .Caption(_("Finger Panel"))
                                     .CenterPane()
                                     .Layer(0)
                                     .Row(0)
                                     .Position(0)
                                     .TopDockable(false)
                                     .BottomDockable(false));
    m_history = std::make_unique<HistoryPane>(this, m_mgr, m_session, m_clock);
    m_hand = std::make_unique<HandPane>(this, m_mgr, m_session, m_clock);
    m_overview = std::make_unique<OverviewPane>(this, m_mgr, m_session, m_clock);
    // A tile chooses its glove as a click on the glove's row does, and starts or stops it as
    // the row's buttons do.
    m_overview->onSelect = [this](int id) { m_gloveListPanel->SelectGlove(id); };
    m_overview->onToggle = [this](int id) { ToggleSampling(id); };
    m_fingerPanel->JoinClock(m_clock);
    m_accPanel->JoinClock(m_clock);
    m_bothHands = std::make_unique<BothHandsPane>(this, m_mgr, m_session, m_clock);
    SizeFirstScreen(m_mgr, m_addGlovePanel, m_gloveListPanel);
    m_mgr.Update();
    RestoreLayout(*this, m_mgr);

    CreateMenus();
    m_history->AddMenuItem(m_viewMenu);
    m_hand->AddMenuItem(m_viewMenu);
    m_overview->AddMenuItem(m_viewMenu);
    m_bothHands->AddMenuItem(m_viewMenu);

    Project& project = m_session.GetProject();
    project.m_gloves.Clear();
    project.Open();
    if (project.ReadOnly())
        SetTitle(wxString::Format(_("%s (read-only)"), GetTitle()));
    m_addGlovePanel->SetSession(&m_session);
    m_gloveListPanel->SetSession(&m_session);
    m_session.SyncLinks(); // the glove list fills its rows from the gloves loaded
    m_liveStatus = std::make_unique<LiveStatus>(this, m_session, m_gloveListPanel, m_fingerPanel,
                                                m_accPanel, m_clock);
    m_liveStatus->onShownStatus = [this](const display::ShownStatus& s) { m_hand->SetStatus(s); };
    // With the rows' state icons in place, and over any stored layout: the Glove List always
    // shows at least one whole row, so its keys work at every size.
    m_mgr.GetPane(m_gloveListPanel).MinSize(-1, m_gloveListPanel->HeightForOneRow());
    m_mgr.GetPane(m_addGlovePanel).MinSize(-1, m_addGlovePanel->HeightForPicker());
    m_mgr.Update();
    // The recording's line goes into the status bar's last field, after the bar exists.
    m_recording = std::make_unique<RecordingControl>(
        this,
        [this] { return RecordedGloves(m_session.GetProject(), m_session.Replay().Records()); },
        [this] { return m_session.Streams(); }, [this] { return m_session.SelectedId(); }, m_clock);
    m_recording->Follow(m_session);
    m_recording->InsertMenuItems(m_fileMenu, 1); // after Save Data, before Exit
    m_recording->keyTextsPath = MarkerKeysPath();
    m_recording->SetKeyTexts(LoadMarkerTexts(m_recording->keyTextsPath));
    m_recording->onNote = [this](const wxString& text) { m_liveStatus->ShowNote(text); };
    m_recording->onMarker = [this](const MarkerNote& note) {
        m_history->AddMarker(note.gloveId, note.placed.timeNs, note.placed.text);
    };
    m_osc = std::make_unique<FrameOsc>(this, m_session, *m_recording);
    // Read at each of its refreshes: streaming ends before the frame does.
    m_liveStatus->oscHub = [this]() -> const OscHub* { return m_osc ? &m_osc->Hub() : nullptr; };
    m_liveStatus->recordingStatus = [this] { return m_recording->Recorder().Status(); };
    m_replay = std::make_unique<ReplayControl>(
        this,
        [this](const rec::GloveInfo& info) {
            const wxString name = wxFileName(m_replay->Path()).GetFullName();
            return m_session.Replay().TargetFor(info, "replay of " + name.utf8_string());
        },
        // On the player's thread: the link only posts to the GUI thread, as a sampling thread
        // does.
        [this](const rec::ReplayGlove& glove, const GloveSample& sample) {
            m_session.Replay().Delivered(glove, sample);
        });
    m_replay->onMarker = [this](int gloveId, const std::string& text, int64_t timeNs,
                                int64_t positionUs) {
        m_history->AddMarker(gloveId, timeNs, text);
        m_liveStatus->ShowNote(
            wxString::Format(_("Replayed marker '%s' at %s"), wxString::FromUTF8(text),
                             ReplayPosition(positionUs, positionUs).BeforeFirst(' ')));
    };
    m_replay->onChanged = [this] {
        ShowReplayBar(m_replay->Player() != nullptr);
        m_session.FollowReplay(m_replay->Player());
    };
    // Beside the Acceleration Panel while a replay is open: it takes no height from the panes.
    m_mgr.AddPane(m_replay->MakeBar(this), wxAuiPaneInfo()
                                               .Name("Replay")
                                               .Caption(_("Replay"))
                                               .Bottom()
                                               .Layer(0)
                                               .Row(0)
                                               .Position(1)
                                               .BestSize(240, 200)
                                               .MinSize(200, 150)
                                               .Hide());
    // A share of the row like its best width at 800 pixels; the Acceleration Panel keeps the rest.
    m_mgr.GetPane("Replay").dock_proportion = 40000;
    m_mgr.Update();
    m_replay->InsertMenuItems(m_fileMenu, 6); // after Open Last Report, before Exit
    m_calibration = std::make_unique<CalibrationControl>(this, m_session);
    m_calibration->AddMenuItems(m_toolsMenu);
    m_calibration->onNote = [this](const wxString& text) { m_liveStatus->ShowNote(text); };
    m_export = std::make_unique<ExportControl>(this);
    m_export->InsertMenuItems(m_fileMenu, m_fileMenu->GetMenuItemCount() - 1); // before Exit
    m_dockPaint = std::make_unique<DockPaint>(
        this,
        std::vector<wxWindow*>{m_fingerPanel, m_accPanel, m_history->Panel(), m_overview->Panel()});
}

MyFrame::~MyFrame() {
    m_export.reset(); // joins its worker, whose answer comes to the frame's menu
    m_calibration.reset();
    m_dockPaint.reset();
    // The player writes into the replayed records: it ends before they go.
    m_replay.reset();
    // Their timers must not fire into a frame that is being taken apart.
    m_liveStatus.reset();
    m_osc.reset();
    m_history.reset();
    m_hand.reset();
    m_overview.reset();
    m_bothHands.reset();
    // The panels go after the members, the session among them: the list and the
    // Add Glove pane let go of it now.
    m_gloveListPanel->SetSession(nullptr);
    m_addGlovePanel->SetSession(nullptr);
    m_mgr.UnInit();
    // Only when the frame goes without its close sequence: the threads post to this frame, so
    // they are joined while it is whole.
    m_session.StopAllAndJoin(0);
}

void MyFrame::CreatePanels() {
    m_addGlovePanel = new AddGlovePanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_gloveListPanel = new GloveListPanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_fingerPanel = new FingerPanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_accPanel = new AccPanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_fingerPanel->m_project = &m_session.GetProject();
    m_accPanel->m_project = &m_session.GetProject();
    m_fingerPanel->SetPoseSource([this] {
        const DataGlove* glove = m_session.GetProject().m_selectedGlove.load();
        for (const SessionGlove& g : m_session.Gloves())
            if (glove && g.record == glove && g.link)
                return g.link->Calibration().pose;
        return PoseCalibration();
    });
}

void MyFrame::CreateMenus() {
    m_menuBar = new wxMenuBar();
    m_fileMenu = new wxMenu();
    m_viewMenu = new wxMenu();
    m_toolsMenu = new wxMenu();
    m_fileMenu->Append(ID_MENU_SAVE, _("Save Data"));
    m_fileMenu->Append(ID_MENU_EXIT, _("Exit"));
    m_viewMenu->Append(ID_MENU_VIEW_ADD_GLOVE, _("Add Glove"));
    m_viewMenu->Append(ID_MENU_VIEW_GLOVE_LIST, _("Glove List"));
    m_viewMenu->Append(ID_MENU_VIEW_ACC_PANEL, _("Acceleration Panel"));
    m_menuBar->Append(m_fileMenu, _("File"));
    m_toolsMenu->Append(ID_MENU_TOOLS_STREAMING, _("Streaming..."));
    m_menuBar->Append(m_viewMenu, _("View"));
    m_menuBar->Append(m_toolsMenu, _("Tools"));
    SetMenuBar(m_menuBar);
    // Ctrl+S from the frame's table, so the item keeps its plain label; Ctrl+1 to Ctrl+9
    // select the first nine gloves as a click on their rows does.
    std::vector<wxAcceleratorEntry> keys{wxAcceleratorEntry(wxACCEL_CTRL, 'S', ID_MENU_SAVE)};
    for (int n = 0; n < kGloveKeys; ++n) {
        m_gloveKeyIds[n] = NewControlId();
        keys.emplace_back(wxACCEL_CTRL, '1' + n, m_gloveKeyIds[n]);
        Bind(
            wxEVT_MENU, [this, n](wxCommandEvent&) { m_gloveListPanel->SelectRow(n); },
            m_gloveKeyIds[n]);
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
}

void MyFrame::OnMenu(wxCommandEvent& event) {
    switch (event.GetId()) {
    case ID_MENU_SAVE:
        m_liveStatus->Saved(m_session.GetProject().Save());
        break;
    case ID_MENU_EXIT:
        Close();
        break;
    case ID_MENU_VIEW_ADD_GLOVE:
        ShowPane(m_addGlovePanel);
        break;
    case ID_MENU_VIEW_GLOVE_LIST:
        ShowPane(m_gloveListPanel);
        break;
    case ID_MENU_VIEW_ACC_PANEL:
        ShowPane(m_accPanel);
        break;
    case ID_MENU_TOOLS_STREAMING:
        if (m_osc)
            m_osc->OpenDialog();
        break;
    default:
        break;
    }
}

void MyFrame::ToggleSampling(int id) {
    if (!m_gloveListPanel->SelectGlove(id))
        return;
    const DataGlove* glove = m_session.GetProject().m_selectedGlove.load();
    GloveListPanel* list = m_gloveListPanel;
    wxButton* button = glove && glove->sampling ? list->m_stopButton : list->m_startButton;
    // As a press of the button, which the list keeps enabled only where it applies.
    if (button->IsEnabled()) {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }
}

void MyFrame::ShowPane(wxWindow* panel) {
    m_mgr.GetPane(panel).Show();
    m_mgr.Update();
}

void MyFrame::OnClose(wxCloseEvent& event) {
    if (m_closing)
        return;
    // The operator's close (close box, File / Exit) asks before it ends a recording; a forced
    // one (a signal, a timed run) does not.
    if (event.CanVeto() && m_recording && m_recording->Recording() && m_recording->ask &&
        !m_recording->ask(_("A recording is running. Stop it and close the program?"),
                          _("Stop Recording and Close"), _("Keep Recording"))) {
        event.Veto();
        return;
    }
    m_closing = true;
    m_osc.reset();          // no remote command may arrive during the close sequence
    m_calibration->Close(); // an open guided calibration is cancelled
    m_replay->Close();      // its gloves leave the list before anything else goes
    m_recording->Stop();    // the file is complete before the gloves stop
    SaveLayout(*this, m_mgr);
    m_session.GetProject().Save();
    {
        // The GUI thread is blocked from here until every thread has let go of its port.
        wxBusyCursor busyCursor;
        std::unique_ptr<wxBusyInfo> notice;
        m_session.StopAllAndJoin(kCloseGraceMs, [&] {
            notice = std::make_unique<wxBusyInfo>(_("Stopping sampling..."), this);
            PaintPendingWindows();
        });
    }
    m_recording->FinishReports(); // written meanwhile on a thread of their own
    m_bothHands.reset();          // its panels let go of the records before the records go
    m_session.RemoveAllGloves();
    Destroy();
}

void MyFrame::SaveAndStopWithoutDisplay() {
    // A message box needs the display: messages go to the standard error instead.
    SetMessageSink(nullptr);
    m_closing = true;
    if (m_replay)
        m_replay->CloseWithoutDisplay();
    if (m_recording)
        m_recording->StopWithoutDisplay(); // the file is complete before the gloves stop
    m_session.GetProject().Save();
    m_session.StopAllAndJoin(0);
}

Session::Options MyFrame::SessionOptions() {
    Session::Options options;
    options.threadTable = g_samplingThreads;
    // On sampling and replay threads: the clock's next tick reads the values; nothing is
    // queued to the GUI thread unless the clock rests.
    options.onDisplayValues = [this] { m_clock.ValuesArrived(); };
    return options;
}

void MyFrame::StreamForThisRun(const HostPort& to) {
    m_osc->StreamForThisRun(to);
}

void MyFrame::StartUnattendedRun(const RunOptions& options) {
    if (UnattendedRun::Wanted(options))
        m_unattended = std::make_unique<UnattendedRun>(this, m_session, m_gloveListPanel,
                                                       *m_recording, options);
}

void MyFrame::OnSize(wxSizeEvent& WXUNUSED(event)) {
    Refresh(true);
}

void MyFrame::OnPaint(wxPaintEvent& event) {
    event.Skip();
}

void MyFrame::OnRefreshGloveList(wxCommandEvent& WXUNUSED(event)) {
    m_session.SyncLinks(); // the glove list rebuilds its rows from the session
}

void MyFrame::ShowReplayBar(bool open) {
    wxAuiPaneInfo& bar = m_mgr.GetPane("Replay");
    if (bar.IsOk() && bar.IsShown() != open) {
        bar.Show(open);
        m_mgr.Update();
    }
}

void MyFrame::OnStartSampling(wxCommandEvent& WXUNUSED(event)) {
    if (m_session.GetProject().m_selectedGlove.load() != nullptr)
        StartSampling();
}

void MyFrame::StartSampling() {
    if (m_closing)
        return;
    if (const DataGlove* glove = m_session.GetProject().m_selectedGlove.load())
        m_session.Start(glove->id);
}

void MyFrame::OnRefreshDisplays(wxCommandEvent& WXUNUSED(event)) {
    RefreshDisplays();
}

void MyFrame::RefreshDisplays() {
    m_fingerPanel->RefreshDisplay();
    m_accPanel->RefreshDisplay();
    m_history->RefreshDisplay();
    m_hand->RefreshDisplay();
}

FrameParts MyFrame::Parts() {
    FrameParts p;
    p.menuBar = m_menuBar;
    p.fileMenu = m_fileMenu;
    p.viewMenu = m_viewMenu;
    p.toolsMenu = m_toolsMenu;
    p.mgr = &m_mgr;
    p.addGlove = m_addGlovePanel;
    p.gloveList = m_gloveListPanel;
    p.finger = m_fingerPanel;
    p.acc = m_accPanel;
    p.history = m_history.get();
    p.hand = m_hand.get();
    p.overview = m_overview.get();
    p.bothHands = m_bothHands.get();
    p.status = m_liveStatus.get();
    p.recording = m_recording.get();
    p.replay = m_replay.get();
    p.calibration = m_calibration.get();
    p.osc = m_osc.get();
    p.clock = &m_clock;
    return p;
}
