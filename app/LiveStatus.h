// The frame's account of what is true now: the status bar (the shown glove's link and how many
// gloves sample), the live displays' header and stale marking, the note after a save and the
// unsaved-changes mark in the title. Refreshed twice a second by its own timer, on a row
// selection and after a save; it repaints the live displays only when what they say changes.
#pragma once

#include "LinkView.h"
#include "RowStates.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <cstdint>
#include <map>
#include <vector>

class MyFrame;
class SessionBar;
class wxListEvent;

class LiveStatus : public wxEvtHandler {
public:
    static constexpr int kTickMs = 500;

    // Adds the status bar to `frame` and starts the timer. The frame outlives this object.
    explicit LiveStatus(MyFrame* frame);
    ~LiveStatus() override;

    // Reads every glove and updates the status bar, the displays' marks and the title.
    void Tick();
    // After Save Data: the note in the status bar, and the file's contents as the saved state.
    void Saved(bool ok);
    // A line in place of the glove's figures for a few seconds (a marker set, say).
    void ShowNote(const wxString& text);
    // The project as loaded or saved last: the title mark compares against it.
    void MarkSaved();

    // The view of glove `gloveId` as the last refresh saw it.
    LinkView ViewOf(int gloveId) const;
    const RowStates& Rows() const { return m_rows; }
    bool Unsaved() const { return m_unsaved; }

private:
    void OnTimer(wxTimerEvent& event);
    void OnRowSelected(wxListEvent& event);
    void ShowUnsaved(bool unsaved);
    void ShowRows();
    void ShowSigns(SessionBar* bar);

    MyFrame* m_frame;
    wxTimer m_timer;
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
