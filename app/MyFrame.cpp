#include "MyFrame.h"

#include "AccPanel.h"
#include "AddGlovePanel.h"
#include "CommandIds.h"
#include "DockPaint.h"
#include "FingerPanel.h"
#include "FrameLayout.h"
#include "FrameOsc.h"
#include "GloveListPanel.h"
#include "HistoryCanvas.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"
#include "LiveStatus.h"
#include "MarkerKeys.h"
#include "Messages.h"
#include "RecordingControl.h"
#include "RecordingSources.h"
#include "ReplayControl.h"
#include "ReplayGloves.h"
#include "SamplingThread.h"
#include "SamplingThreads.h"
#include "UnattendedRun.h"

#include <wx/accel.h>
#include <wx/busyinfo.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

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
    EVT_COMMAND(ID_LINK_STATE_CHANGED, wxEVT_NULL, MyFrame::OnLinkStates)
wxEND_EVENT_TABLE();
// clang-format on

namespace {
const wxPoint kPanelPos(10, 10);
const wxSize kPanelSize(200, 200);
const int kCloseGraceMs = 1000;
const int kThreadPollMs = 20;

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
      m_mgr(nullptr, wxAUI_MGR_DEFAULT) {
    // Called on sampling threads: they only queue work for this (the GUI) thread.
    LinkEvents& events = m_links.Events();
    events.onDisplayValues = [this] {
        if (m_refreshGate.Request())
            wxQueueEvent(this, new wxCommandEvent(wxEVT_NULL, ID_REFRESH_DISPLAYS));
    };
    events.onStateChange = [this] {
        wxQueueEvent(this, new wxCommandEvent(wxEVT_NULL, ID_LINK_STATE_CHANGED));
    };
    events.onMessage = [this](const char* text, const std::string& detail) {
        CallAfter([text, detail] { ShowMessage(OperatorMessage(text, detail)); });
    };
    // The toolkit makes a drawing context for the frame at every frame the displays paint, and
    // that asks the theme for the frame's font and colours each time: they are set once, as
    // they are.
    SetOwnFont(GetFont());
    SetOwnBackgroundColour(GetBackgroundColour());
    SetOwnForegroundColour(GetForegroundColour());
    SetSize(800, 600);
    m_mgr.SetManagedWindow(this);
    CreatePanels();

    m_mgr.AddPane(m_addGlovePanel, wxAuiPaneInfo()
                                       .Name("Add Glove")
                                       .Caption(_("Add Glove"))
                                       .Left()
                                       .Layer(0)
                                       .Row(0)
                                       .Position(0)
                                       .TopDockable(false)
                                       .BottomDockable(false)
                                       .RightDockable(true));
    m_mgr.AddPane(m_gloveListPanel, wxAuiPaneInfo()
                                        .Name("Glove List")
                                        .Caption(_("Glove List"))
                                        .Left()
                                        .Layer(0)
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
    m_history = std::make_unique<HistoryPane>(this, m_mgr, m_project);
    m_history->SetStreamSource([this] { return m_links.Streams(); });
    // Any display's paint lets the next refresh in.
    for (wxWindow* display :
         {static_cast<wxWindow*>(m_fingerPanel), static_cast<wxWindow*>(m_accPanel),
          static_cast<wxWindow*>(m_history->Panel()->Canvas())})
        display->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            m_refreshGate.Painted();
            event.Skip();
        });
    m_mgr.Update();
    RestoreLayout(*this, m_mgr);

    CreateMenus();
    m_history->AddMenuItem(m_viewMenu);

    m_project.m_gloves.Clear();
    m_project.Open();
    if (m_project.ReadOnly())
        SetTitle(wxString::Format(_("%s (read-only)"), GetTitle()));
    m_addGlovePanel->m_project = &m_project;
    m_gloveListPanel->m_project = &m_project;
    m_gloveListPanel->m_links = &m_links;
    SyncLinks();
    m_gloveListPanel->RefreshList();
    m_osc = std::make_unique<FrameOsc>(*this, [this] { return m_links.Streams(); });
    m_liveStatus = std::make_unique<LiveStatus>(this);
    // With the rows' state icons in place, and over any stored layout: the Glove List always
    // shows at least one whole row, so its keys work at every size.
    m_mgr.GetPane(m_gloveListPanel).MinSize(-1, m_gloveListPanel->HeightForOneRow());
    m_mgr.GetPane(m_addGlovePanel).MinSize(-1, m_addGlovePanel->HeightForButton());
    m_mgr.Update();
    m_replayGloves = std::make_unique<ReplayGloves>(m_project, m_links);
    m_history->SetOtherIds([this] {
        std::vector<int> ids;
        if (m_replayGloves)
            for (const DataGlove* glove : m_replayGloves->Records())
                ids.push_back(glove->id);
        return ids;
    });
    // The recording's line goes into the status bar's last field, after the bar exists.
    m_recording = std::make_unique<RecordingControl>(
        this,
        [this] {
            return RecordedGloves(m_project, m_replayGloves ? m_replayGloves->Records()
                                                            : std::vector<const DataGlove*>{});
        },
        [this] { return m_links.Streams(); },
        [this] {
            const DataGlove* glove = m_project.m_selectedGlove;
            return glove ? glove->id : -1;
        });
    m_recording->InsertMenuItems(m_fileMenu, 1); // after Save Data, before Exit
    m_recording->keyTextsPath = MarkerKeysPath();
    m_recording->SetKeyTexts(LoadMarkerTexts(m_recording->keyTextsPath));
    m_recording->onNote = [this](const wxString& text) { m_liveStatus->ShowNote(text); };
    m_replay = std::make_unique<ReplayControl>(
        this,
        [this](const rec::GloveInfo& info) {
            const wxString name = wxFileName(m_replay->Path()).GetFullName();
            return m_replayGloves->RecordFor(info, "replay of " + name.utf8_string());
        },
        // On the player's thread: the link only posts to this frame, as a sampling thread does.
        [this](const rec::ReplayGlove& glove) { m_replayGloves->Delivered(glove); });
    m_replay->onChanged = [this] { OnReplayChanged(); };
    m_replay->InsertMenuItems(m_fileMenu, 5); // after Marker Keys..., before Exit
    m_dockPaint = std::make_unique<DockPaint>(
        this, std::vector<wxWindow*>{m_fingerPanel, m_accPanel, m_history->Panel()});
}

MyFrame::~MyFrame() {
    m_dockPaint.reset();
    // The player writes into the replayed records: it ends before they go.
    m_replay.reset();
    m_replayGloves.reset();
    // Their timers must not fire into a frame that is being taken apart.
    m_liveStatus.reset();
    m_osc.reset();
    m_history.reset();
    m_mgr.UnInit();
    // Only when the frame goes without its close sequence: the records must outlive the threads.
    StopAndReclaimThreads();
}

void MyFrame::CreatePanels() {
    m_addGlovePanel = new AddGlovePanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_gloveListPanel = new GloveListPanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_fingerPanel = new FingerPanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_accPanel = new AccPanel(this, wxID_ANY, kPanelPos, kPanelSize, 0);
    m_fingerPanel->m_project = &m_project;
    m_accPanel->m_project = &m_project;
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
    // Ctrl+S from the frame's table, so the item keeps its plain label.
    wxAcceleratorEntry save(wxACCEL_CTRL, 'S', ID_MENU_SAVE);
    SetAcceleratorTable(wxAcceleratorTable(1, &save));
}

void MyFrame::OnMenu(wxCommandEvent& event) {
    switch (event.GetId()) {
    case ID_MENU_SAVE:
        m_liveStatus->Saved(m_project.Save());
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
    m_osc.reset();       // no remote command may arrive during the close sequence
    m_replay->Close();   // its gloves leave the list before anything else goes
    m_recording->Stop(); // the file is complete before the gloves stop
    SaveLayout(*this, m_mgr);
    m_project.Save();
    m_project.StopAllSampling();
    {
        // The GUI thread is blocked from here until every thread has let go of its port.
        wxBusyCursor busyCursor;
        wxBusyInfo notice(_("Stopping sampling..."), this);
        PaintPendingWindows();
        wxMilliSleep(kCloseGraceMs);
        WaitWhileRunning(g_samplingThreads, m_threadCount, kThreadPollMs);
    }
    JoinAndDeleteAll(g_samplingThreads, m_threadCount);
    m_threadCount = 0;
    m_project.m_selectedGlove = nullptr;
    m_project.RemoveAllGloves();
    SyncLinks();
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
    m_project.Save();
    StopAndReclaimThreads();
}

void MyFrame::StopAndReclaimThreads() {
    if (m_threadCount == 0)
        return;
    m_project.StopAllSampling();
    JoinAndDeleteAll(g_samplingThreads, m_threadCount);
    m_threadCount = 0;
}

void MyFrame::OnSize(wxSizeEvent& WXUNUSED(event)) {
    Refresh(true);
}

void MyFrame::OnPaint(wxPaintEvent& event) {
    event.Skip();
}

void MyFrame::OnRefreshGloveList(wxCommandEvent& WXUNUSED(event)) {
    SyncLinks();
    m_gloveListPanel->RefreshList();
}

void MyFrame::SyncLinks() {
    std::vector<DataGlove*> records;
    for (size_t i = 0; i < m_project.m_gloves.GetCount(); ++i)
        records.push_back(&m_project.m_gloves.Item(i));
    m_links.Keep(records);
    for (DataGlove* record : records)
        m_links.Attach(*record);
}

void MyFrame::OnLinkStates(wxCommandEvent& WXUNUSED(event)) {
    // Taken first so that a change during the update queues the next notification.
    m_links.Events().TakeStateNotice();
    m_gloveListPanel->ShowLinkStates();
    if (m_liveStatus)
        m_liveStatus->Tick(); // a state change shows at once, not at the next refresh
}

void MyFrame::OnReplayChanged() {
    if (!m_replayGloves->Follow(m_replay->Player()))
        return;
    m_gloveListPanel->RefreshList();
    m_history->Tick(); // an ended replay's history goes with its gloves
    m_liveStatus->Tick();
}

void MyFrame::OnStartSampling(wxCommandEvent& WXUNUSED(event)) {
    if (m_project.m_selectedGlove.load() != nullptr)
        StartSampling();
}

void MyFrame::StartSampling() {
    StartSamplingOf(m_project.m_selectedGlove);
}

void MyFrame::StartSamplingOf(DataGlove* glove) {
    if (!glove || m_closing)
        return;
    // Entries of threads that have ended are reused, so sampling can be started any number of
    // times; only a full table of live threads refuses.
    m_threadCount = ReclaimEndedThreads(g_samplingThreads, m_threadCount);
    if (m_threadCount >= kSamplingThreadSlots) {
        wxLogError(_("Can't create sampling thread!"));
        return;
    }
    const std::shared_ptr<GloveLink> link = m_links.Attach(*glove);
    if (link->Running())
        return; // its previous run has not let go yet; Start stays disabled until it has
    SamplingThread* thread = link->Start();
    if (!thread) {
        wxLogError(_("Can't create sampling thread!"));
        return;
    }
    g_samplingThreads[m_threadCount++] = thread;
}

void MyFrame::OnRefreshDisplays(wxCommandEvent& WXUNUSED(event)) {
    m_fingerPanel->RefreshDisplay();
    m_accPanel->RefreshDisplay();
    m_history->RefreshDisplay();
    m_refreshGate.Handled(m_fingerPanel->AwaitingPaint() || m_accPanel->AwaitingPaint() ||
                          m_history->Panel()->Canvas()->AwaitingPaint());
}
