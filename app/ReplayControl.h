// The replay commands of the main window: File > "Replay Recording..." opens a recording made
// by this program and plays it through glove records and sample rings like live links; the
// Replay menu sets the speed (1x, 2x, 4x, as fast as possible), pauses and restarts; the status
// bar shows the position.
#pragma once

#include "ReplayPlayer.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

class ReplayBar;
class wxFrame;
class wxMenu;

class ReplayControl : public wxEvtHandler {
public:
    // GUI thread: the record and stream a recorded glove plays into (empty: the player's own).
    using Records = std::function<rec::ReplayTarget(const rec::GloveInfo&)>;
    // Player's thread: a row reached a glove's record and stream (e.g. ask for a repaint).
    using Delivered = rec::ReplayPlayer::Delivered;

    ReplayControl(wxFrame* frame, Records records, Delivered delivered);
    ~ReplayControl() override; // stops the player first: it writes into the records

    // Puts "Replay Recording..." into `file` at `pos` and adds the Replay menu to the bar.
    void InsertMenuItems(wxMenu* file, size_t pos);
    // GUI thread. Loads and starts playing; on failure the operator gets the reason.
    bool Open(const wxString& path);
    // Ends the replay (its gloves stop streaming).
    void Close();
    // Ends the replay for a lost display: no window is touched, `onChanged` is not called.
    void CloseWithoutDisplay();
    rec::ReplayPlayer* Player() const { return m_player.get(); }
    // The file that plays now or played last.
    const wxString& Path() const { return m_path; }
    void SetSpeed(double speed);
    // The replay's pane (file, seek bar, Pause and Restart), made once as a child of `parent`.
    ReplayBar* MakeBar(wxWindow* parent);
    // Pauses a playing replay and plays a paused one.
    void TogglePause();
    // Pause / Play, Restart and End Replay are on only while a replay is open.
    void UpdateMenuItems();

    // GUI thread: a played row carried a marker; the record's glove id, the text, the row's
    // stamp (steady clock) and its recorded time.
    std::function<void(int gloveId, const std::string& text, int64_t timeNs, int64_t positionUs)>
        onMarker;
    // GUI thread: after a player was made or ended and at each status update, so that what
    // shows the replayed gloves can follow the player.
    std::function<void()> onChanged;

private:
    void OnMenu(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void ShowStatus();

    wxFrame* m_frame;
    Records m_records;
    Delivered m_delivered;
    std::unique_ptr<rec::ReplayPlayer> m_player; // GUI thread
    double m_speed = 1;
    wxString m_path;
    ReplayBar* m_bar = nullptr; // a child window of the frame; GUI thread
    wxMenu* m_menu = nullptr;   // the Replay menu
    wxTimer m_timer;
    int m_openId, m_pauseId, m_restartId, m_closeId, m_speedIds[4];
};
