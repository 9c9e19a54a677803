// The frame's account of what is true now: the status bar (the shown glove's link and how many
// gloves sample), the live displays' header and stale marking, the note after a save and the
// unsaved-changes mark in the title. Refreshed when the session tells of a change (a selection,
// a link's state, gloves that come or go), after a save, and twice a second by a job of the
// display clock for the figures that age; it repaints the live displays only when what they say
// changes.
#pragma once

#include "DisplayClock.h"
#include "LinkView.h"
#include "Recorder.h"
#include "RowStates.h"
#include "SessionListener.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class AccPanel;
class OscHub;
class FingerPanel;
class GloveListPanel;
class Session;
class SessionBar;
class wxFrame;

class LiveStatus : public wxEvtHandler, private SessionListener {
public:
    static constexpr int kTickMs = 500;

    // Adds the status bar to `frame` and starts the refreshes on `clock`. The frame, its
    // panels, the session and the clock outlive this object.
    LiveStatus(wxFrame* frame, Session& session, GloveListPanel* list, FingerPanel* finger,
               AccPanel* acc, DisplayClock& clock);
    ~LiveStatus() override;

    // Reads every glove and updates the status bar, the displays' marks and the title.
    void Tick();
    // After Save Data: the note in the status bar, and the file's contents as the saved state.
    void Saved(bool ok);
    // A line in place of the glove's figures for a few seconds (a marker set, say).
    void ShowNote(const wxString& text);
    // The project as loaded or saved last: the title mark compares against it.
    void MarkSaved();
    // No refreshes from here on: the clock's job stops and the session's changes are not followed
    // (what the benchmarks compare against).
    void Suspend();

    // Where the signs and the title's recording time come from; unset or null: none. GUI thread.
    std::function<const OscHub*()> oscHub;
    std::function<rec::RecorderStatus()> recordingStatus;
    // Told the live displays' header and stale marking at each refresh (displays beside the
    // finger and acceleration panels). GUI thread.
    std::function<void(const display::ShownStatus&)> onShownStatus;

    // The view of glove `gloveId` as the last refresh saw it.
    LinkView ViewOf(int gloveId) const;
    const RowStates& Rows() const { return m_rows; }
    bool Unsaved() const { return m_unsaved; }

private:
    void GlovesChanged() override { Tick(); }
    void LinkStatesChanged() override { Tick(); }
    void SelectionChanged() override;
    void ReplayChanged() override { Tick(); }
    void ShowUnsaved(bool unsaved);
    // `links`: every link, as the tick read them.
    void ShowRows(const std::vector<std::shared_ptr<GloveLink>>& links);
    void ShowSigns(SessionBar* bar);

    wxFrame* m_frame;
    Session& m_session;
    GloveListPanel* m_list;
    FingerPanel* m_finger;
    AccPanel* m_acc;
    DisplayClock::Job m_tick;
    // All members are used on the GUI thread only.
    std::map<int, LinkView> m_views;
    RowStates m_rows;
    std::vector<uint8_t> m_savedBytes;
    bool m_unsaved = false;
    wxString m_note;
    long long m_noteUntilMs = 0;
    wxString m_baseTitle;            // the title without the marks this class adds
    int64_t m_recordingSeconds = -1; // of the running recording; -1: none runs
};
