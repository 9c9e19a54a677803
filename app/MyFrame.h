// The main window: pane manager with the four panels, File and View menus, the panels'
// notifications, the sampling threads it starts, and the orderly close. What it shows and does
// to the gloves goes through its session; callers get the session, never the frame's members.
#pragma once

#include "DisplayClock.h"
#include "QuietIdle.h"
#include "Session.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include <memory>

class AccPanel;
class AddGlovePanel;
class CalibrationControl;
class DockPaint;
class ExportControl;
class FrameOsc;
class FingerPanel;
class GloveListPanel;
class RecordingControl;
class ReplayControl;
class UnattendedRun;
struct HostPort;
struct RunOptions;
class BothHandsPane;
class HandPane;
class HistoryPane;
class LiveStatus;
class OverviewPane;
class wxMenu;
class wxMenuBar;

// The frame's windows and commands, for tests and benchmarks that drive it as the operator does
// (press its buttons, choose its menus, read what it shows). Nothing here is owned by the
// holder; every pointer lives as long as the frame.
struct FrameParts {
    wxMenuBar* menuBar = nullptr;
    wxMenu* fileMenu = nullptr;
    wxMenu* viewMenu = nullptr;
    wxMenu* toolsMenu = nullptr;
    wxAuiManager* mgr = nullptr;
    AddGlovePanel* addGlove = nullptr;
    GloveListPanel* gloveList = nullptr;
    FingerPanel* finger = nullptr;
    AccPanel* acc = nullptr;
    HistoryPane* history = nullptr;
    HandPane* hand = nullptr;
    OverviewPane* overview = nullptr;
    BothHandsPane* bothHands = nullptr; // null once the close sequence let go of the gloves
    LiveStatus* status = nullptr;
    RecordingControl* recording = nullptr;
    ReplayControl* replay = nullptr;
    CalibrationControl* calibration = nullptr;
    FrameOsc* osc = nullptr; // null once the close sequence has begun
    DisplayClock* clock = nullptr;
};

class MyFrame : public wxFrame {
public:
    MyFrame();
    ~MyFrame() override;

    Session& GetSession() { return m_session; }
    FrameParts Parts();

    // What the command line asked for: streaming out for this run, the unattended run.
    void StreamForThisRun(const HostPort& to);
    void StartUnattendedRun(const RunOptions& options);
    // The selected glove has new values: the live displays draw them at the clock's next tick.
    void RefreshDisplays();

    // What the close sequence does for the gloves and the file, for an end without a display:
    // saves, stops every glove and waits for the threads; touches no window.
    void SaveAndStopWithoutDisplay();

private:
    void CreatePanels();
    void CreateMenus();
    // Starts a sampling thread for the selected glove.
    void StartSampling();

    void OnMenu(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnRefreshGloveList(wxCommandEvent& event);
    void OnStartSampling(wxCommandEvent& event);
    void OnRefreshDisplays(wxCommandEvent& event);
    void ShowPane(wxWindow* panel);
    // Starts glove `id` as its row's Start Sampling button does, or stops it as Stop does.
    void ToggleSampling(int id);
    // The replay's pane shows while a replay is open.
    void ShowReplayBar(bool open);
    Session::Options SessionOptions();

    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_viewMenu = nullptr;
    wxMenu* m_toolsMenu = nullptr;
    DockManager m_mgr;
    // Draws every live view at the display's pace and runs the slow periodic jobs; made before
    // the panels join it and the threads tell it of new values, gone after both.
    DisplayClock m_clock;
    AddGlovePanel* m_addGlovePanel = nullptr;
    GloveListPanel* m_gloveListPanel = nullptr;
    FingerPanel* m_fingerPanel = nullptr;
    AccPanel* m_accPanel = nullptr;
    // The History pane and its feed; made after the prescribed panes.
    std::unique_ptr<HistoryPane> m_history;
    // View > 3D Hand: the selected glove's hand; hidden until asked for.
    std::unique_ptr<HandPane> m_hand;
    // Every glove at a glance, a tile each; hidden until View > Overview.
    std::unique_ptr<OverviewPane> m_overview;
    // A Left and a Right glove side by side; hidden until View > Both Hands.
    std::unique_ptr<BothHandsPane> m_bothHands;
    // The project, the glove links, the sampling threads (in g_samplingThreads) and a replay's
    // gloves, with the operations on them. Panels and threads keep pointers into its project:
    // held by value, it never moves.
    Session m_session;
    // Streaming out and remote control; ended first when the frame closes. GUI thread only.
    std::unique_ptr<FrameOsc> m_osc;
    // File > Start/Stop Recording and Marker; made after the links and records it reads.
    std::unique_ptr<RecordingControl> m_recording;
    // File > Replay Recording... and the Replay menu; its player writes into the session's
    // replay records, so it goes first. GUI thread.
    std::unique_ptr<ReplayControl> m_replay;
    // Tools > Calibrate Glove... and Calibration Profiles...; its open dialog reads the
    // session, so it goes before the session does.
    std::unique_ptr<CalibrationControl> m_calibration;
    // File > Export Recording...: EDF+ files from a recording, on a worker of its own.
    std::unique_ptr<ExportControl> m_export;
    // What the command line asked for (timed close); null for an ordinary start. GUI thread.
    std::unique_ptr<UnattendedRun> m_unattended;
    // Status bar, stale marks and the unsaved mark; made last in the constructor.
    std::unique_ptr<LiveStatus> m_liveStatus;
    // In front of the pane manager: no dock art under the live displays' repaints.
    std::unique_ptr<DockPaint> m_dockPaint;

    // The commands of Ctrl+1 to Ctrl+9.
    static constexpr int kGloveKeys = 9;
    int m_gloveKeyIds[kGloveKeys] = {};

    // The close sequence blocks the GUI thread; this keeps it from being entered twice and
    // keeps new threads from starting meanwhile. GUI thread only.
    bool m_closing = false;

    wxDECLARE_EVENT_TABLE();
};
