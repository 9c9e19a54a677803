// The recording commands of the main window: File > "Start Recording..." (Ctrl+R), "Stop
// Recording", "Marker..." and "Marker Keys...", the marker keys (Ctrl+M from any window, M and
// the number keys 1 to 9 where no text field has the focus), the recording's status in the
// status bar, and the message when a failure ended it.
//
// The recorder's worker learns which gloves stream from `streams`, taken on the GUI thread at a
// start and whenever the session it follows tells of a change: every stream whose link is not
// stopped, and a replay's also while it is paused or ended, so that no row of a restart comes
// before the recorder follows it. What it writes about each glove (label, hand, port,
// calibration) is copied from `gloves` on the GUI thread four times a second (a job of the
// display clock), so the worker never touches a glove record.
#pragma once

#include "DisplayClock.h"
#include "MarkerKeys.h"
#include "Recorder.h"
#include "ReportLink.h"
#include "SessionListener.h"

#include <wx/event.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Session;
class wxFrame;
class wxMenu;

// A marker set in the running recording, for whoever shows it.
struct MarkerNote {
    int gloveId = 0;
    rec::PlacedMarker placed;
};

// What a key press does to markers: nothing, a marker without text, or preset key 1..9.
struct MarkerKeyAction {
    bool marker = false;
    int preset = 0; // 1..9: the text of that key; 0: no text
};
// Ctrl+M anywhere; M and 1..9 (also on the keypad) without modifiers unless the focus is in a
// text field.
MarkerKeyAction MarkerKeyOf(int keyCode, int modifiers, bool typing);
// "Marker 3 'grasp' at 0:01:12.4"; "Marker 4 at 0:01:15.0" for one set without a text.
wxString MarkerNoteText(const rec::PlacedMarker& placed);

class RecordingControl : public wxEvtHandler, private SessionListener {
public:
    using Gloves = std::function<std::vector<rec::GloveInfo>()>; // GUI thread
    using Streams = StreamListing;                               // GUI thread
    using Selected = std::function<int()>; // GUI thread: the selected glove's id, or -1

    // `clock` paces the copies and the status while a recording runs; it outlives this.
    RecordingControl(wxFrame* frame, Gloves gloves, Streams streams, Selected selected,
                     DisplayClock& clock);
    ~RecordingControl() override; // stops a recording that runs

    // Takes the streams again whenever `session` tells of a change, until this goes.
    void Follow(Session& session);
    // Puts the commands into `file` from position `pos` on.
    void InsertMenuItems(wxMenu* file, size_t pos);
    // GUI thread. Starts recording into `path`, created as `mode` says (an existing file is
    // never written over); on failure the operator gets the reason. Path() is the file used.
    // A recording that runs goes on: nothing is started then.
    bool Start(const wxString& path, rec::CreateMode mode = rec::CreateMode::New);
    void Stop();
    // Stop for a lost display: the file and its report are completed, no window is touched.
    void StopWithoutDisplay();
    // GUI thread: waits until the reports of the stopped recordings are written (the close).
    void FinishReports();
    // Every stop hands the recording to this for its quality report.
    ReportLink& Reports() { return *m_reports; }
    bool Recording() const;
    // Ctrl+R: asks for a file and starts; while recording, offers to stop instead.
    void Toggle();
    // Marks the selected glove's next row; nothing when no recording runs or none is selected.
    // The operator sees the marker (or why none was set) through onNote.
    void Marker(const wxString& text);
    // Preset key 1..9.
    void MarkerKey(int preset);
    const rec::Recorder& Recorder() const { return *m_recorder; }
    wxString Path() const { return wxString::FromUTF8(m_recorder->Path()); }
    // GUI thread: called after the operator was told that a recording failed (it could not be
    // created, or a write failure ended it).
    std::function<void()> onFailure;
    int MarkersSent() const { return m_markersSent; }
    const MarkerTexts& KeyTexts() const { return m_keyTexts; }
    void SetKeyTexts(const MarkerTexts& texts) { m_keyTexts = texts; }
    // The menu items enabled only when they can do something now; after any change of the
    // recording or the selection (the status timer calls it too).
    void UpdateMenuItems();

    // GUI thread: a line for the operator ("Marker 3 'grasp' at 0:01:12.4", "No recording
    // runs: no marker set"). Unset: nothing shows.
    std::function<void(const wxString&)> onNote;
    // GUI thread: a marker went into the recording.
    std::function<void(const MarkerNote&)> onMarker;
    // GUI thread: a yes/no question; true for yes. By default a message box over the frame.
    std::function<bool(const wxString& question, const wxString& yes, const wxString& no)> ask;
    // The path of the marker keys' file; empty: they are not kept.
    std::string keyTextsPath;

private:
    void OnMenu(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnStatusTick();
    void AskForMarker();
    void EditKeyTexts();
    void CopyGloves();
    void ShowStatus();
    void Note(const wxString& text);
    void HandOverReport();
    std::vector<rec::SourceGlove> Source();
    void TakeStreams();
    void GlovesChanged() override { TakeStreams(); }
    void LinkStatesChanged() override { TakeStreams(); }
    void SelectionChanged() override { UpdateMenuItems(); }
    void ReplayChanged() override { TakeStreams(); }

    wxFrame* m_frame;
    // Where the marker keys are caught: the application, so that every window's keys arrive.
    wxEvtHandler* m_keys;
    Gloves m_gloves;
    Streams m_streams;
    Selected m_selected;
    Session* m_session = nullptr; // followed; GUI thread
    std::unique_ptr<rec::Recorder> m_recorder;
    std::unique_ptr<ReportLink> m_reports;
    bool m_toReport = false; // a recording started whose report was not asked for; GUI thread
    DisplayClock& m_clock;
    DisplayClock::Job m_statusTick; // while a recording runs
    int m_startId, m_stopId, m_markerId, m_keysId;
    wxMenu* m_menu = nullptr;
    int m_markersSent = 0;  // in this program run; GUI thread
    MarkerTexts m_keyTexts; // GUI thread
    // Guards m_copies and m_listed: written on the GUI thread, read by the recorder's worker.
    std::mutex m_copiesLock;
    std::vector<rec::GloveInfo> m_copies;
    std::vector<GloveStream> m_listed;
};
