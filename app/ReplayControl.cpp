/*
 * Loads a recording, hands it to a player with its own thread and keeps the menu, the status bar
 * and the optional pane in step with it. Whether a player exists is the state the rest follows:
 * commands do nothing to a replay without one, and the menu items are enabled by it. Menu, pane
 * and timer all end in ShowStatus, which reads the player afresh and then calls onChanged. Markers
 * come from the player's thread and are posted to the GUI thread before onMarker sees them.
 */
#include "ReplayControl.h"

#include "Messages.h"
#include "ReplayBar.h"
#include "SessionBar.h"
#include "SessionText.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>

namespace {
const int kStatusMs = 250;
// The index is shared with m_speedIds and with the order of the radio items, so a new speed has to
// be added in all three places and in the loops over four.
const double kSpeeds[4] = {1, 2, 4, rec::ReplayPlayer::kFastest};
} // namespace

ReplayControl::ReplayControl(wxFrame* frame, Records records, Delivered delivered)
    : m_frame(frame), m_records(std::move(records)), m_delivered(std::move(delivered)),
      m_timer(this), m_openId(wxWindow::NewControlId()), m_pauseId(wxWindow::NewControlId()),
      m_restartId(wxWindow::NewControlId()), m_closeId(wxWindow::NewControlId()) {
    for (int& id : m_speedIds)
        id = wxWindow::NewControlId();
    Bind(wxEVT_TIMER, &ReplayControl::OnTimer, this);
    // Menu events are handled at the frame, so the handlers are bound there and not on this
    // object.
    for (int id : {m_openId, m_pauseId, m_restartId, m_closeId, m_speedIds[0], m_speedIds[1],
                   m_speedIds[2], m_speedIds[3]})
        m_frame->Bind(wxEVT_MENU, &ReplayControl::OnMenu, this, id);
}

ReplayControl::~ReplayControl() {
    m_player.reset();
}

// The frame must already have its menu bar, because the Replay menu is appended to it here.
void ReplayControl::InsertMenuItems(wxMenu* file, size_t pos) {
    file->Insert(pos, m_openId, _("Replay Recording..."));
    auto* replay = new wxMenu;
    replay->Append(m_pauseId, _("Pause / Play") + "\tCtrl+P");
    replay->Append(m_restartId, _("Restart"));
    replay->AppendSeparator();
    replay->AppendRadioItem(m_speedIds[0], _("Speed 1x"));
    replay->AppendRadioItem(m_speedIds[1], _("Speed 2x"));
    replay->AppendRadioItem(m_speedIds[2], _("Speed 4x"));
    replay->AppendRadioItem(m_speedIds[3], _("As Fast as Possible"));
    replay->AppendSeparator();
    replay->Append(m_closeId, _("End Replay"));
    m_frame->GetMenuBar()->Append(replay, _("Replay"));
    m_menu = replay;
    UpdateMenuItems();
    m_frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        UpdateMenuItems();
        event.Skip();
    });
}

// The file is loaded before the running replay is closed, so a file that cannot be read leaves
// that replay playing.
bool ReplayControl::Open(const wxString& path) {
    rec::Recording recording;
    std::string error;
    if (!rec::LoadRecording(path.utf8_string(), &recording, &error)) {
        ShowMessage(_("Cannot replay: ") + wxString::FromUTF8(error));
        return false;
    }
    // The old player ends before the new one is made, so the two never write into the glove
    // records together. If one was open, onChanged is called here with no player, and again below
    // with the new one.
    Close();
    m_path = path;
    m_player = std::make_unique<rec::ReplayPlayer>(std::move(recording), m_records, m_delivered);
    m_player->SetMarkerSink(
        [this](const rec::ReplayGlove& g, const rec::RecordedRow& row, int64_t timeNs) {
            // On the player's thread: the marker belongs to the GUI thread.
            const int id = g.record ? g.record->id : g.info.id;
            // The row is a reference that may not outlive this call, so the text and both times
            // are copied into the posted lambda.
            CallAfter([this, id, text = row.marker, timeNs, positionUs = row.timeUs] {
                if (onMarker)
                    onMarker(id, text, timeNs, positionUs);
            });
        });
    // The speed outlasts a player: one chosen earlier, even with no replay open, is applied before
    // the first row plays.
    m_player->SetSpeed(m_speed);
    m_player->Play();
    m_timer.Start(kStatusMs);
    ShowStatus();
    return true;
}

// The player is gone after the next call, so whether there was one is noted first. Without one,
// the status is left as it is and onChanged is not called.
void ReplayControl::Close() {
    const bool playing = m_player != nullptr;
    CloseWithoutDisplay();
    if (playing)
        ShowStatus();
}

void ReplayControl::CloseWithoutDisplay() {
    m_timer.Stop();
    m_player.reset();
}

// The exact comparison works for values taken from kSpeeds. Another speed would still be used but
// would leave the radio items unchanged.
void ReplayControl::SetSpeed(double speed) {
    m_speed = speed;
    for (int i = 0; i < 4; ++i)
        if (kSpeeds[i] == speed && m_frame->GetMenuBar())
            if (wxMenuItem* item = m_frame->GetMenuBar()->FindItem(m_speedIds[i]))
                item->Check();
    if (m_player)
        m_player->SetSpeed(speed);
}

ReplayBar* ReplayControl::MakeBar(wxWindow* parent) {
    if (m_bar)
        return m_bar;
    m_bar = new ReplayBar(parent);
    m_bar->onSeek = [this](double fraction) {
        // The bar gives a fraction of the whole: 0.25 of a 120 s recording seeks to 30,000,000 us.
        if (m_player)
            m_player->Seek(static_cast<int64_t>(fraction * m_player->DurationUs()));
        ShowStatus();
    };
    m_bar->onPause = [this] {
        TogglePause();
        ShowStatus();
    };
    m_bar->onRestart = [this] {
        if (m_player) {
            m_player->Restart();
            m_player->Play();
        }
        ShowStatus();
    };
    return m_bar;
}

void ReplayControl::UpdateMenuItems() {
    if (!m_menu)
        return;
    // Items are touched only when their state differs, as this runs at each status tick.
    for (int id : {m_pauseId, m_restartId, m_closeId})
        if (wxMenuItem* item = m_menu->FindItem(id);
            item && item->IsEnabled() != (m_player != nullptr))
            item->Enable(m_player != nullptr);
}

// Three cases: a playing replay pauses, an ended one starts over, and a paused one goes on from
// where it is.
void ReplayControl::TogglePause() {
    if (!m_player)
        return;
    if (m_player->Playing())
        m_player->Pause();
    else if (m_player->Finished()) {
        m_player->Restart(); // Play at the end plays it again
        m_player->Play();
    } else {
        m_player->Play();
    }
}

void ReplayControl::OnMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == m_openId) {
        wxFileDialog dialog(m_frame, _("Replay Recording"),
                            wxStandardPaths::Get().GetDocumentsDir(), "",
                            _("CSV files (*.csv)|*.csv"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK)
            Open(dialog.GetPath());
        return;
    }
    // A speed is taken before the check for a player, so it can be chosen with no replay open.
    for (int i = 0; i < 4; ++i)
        if (id == m_speedIds[i])
            SetSpeed(kSpeeds[i]);
    if (id == m_closeId)
        Close();
    // Also reached after End Replay, when Close has already refreshed the status.
    if (!m_player)
        return;
    if (id == m_pauseId) {
        TogglePause();
    } else if (id == m_restartId) {
        m_player->Restart();
        m_player->Play();
    }
    ShowStatus();
}

void ReplayControl::OnTimer(wxTimerEvent& WXUNUSED(event)) {
    ShowStatus();
}

// Without a player the status field is emptied, while the pane keeps what it last showed.
void ReplayControl::ShowStatus() {
    SessionBar* bar = SessionStatusBar(m_frame);
    if (m_player)
        bar->SetForms(SessionBar::kReplay,
                      ReplayStatusForms(wxFileName(m_path).GetFullName(), m_player->PositionUs(),
                                        m_player->DurationUs(), m_speed, m_player->Playing(),
                                        m_player->Finished()),
                      m_path);
    else
        bar->SetForms(SessionBar::kReplay, {});
    if (m_bar && m_player)
        m_bar->Show(wxFileName(m_path).GetFullName(), m_player->PositionUs(),
                    m_player->DurationUs(), m_player->Playing(), m_player->Finished());
    UpdateMenuItems();
    if (onChanged)
        onChanged();
}
