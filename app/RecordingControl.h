// The recording commands of the main window: File > "Start Recording..." (Ctrl+R toggles),
// "Stop Recording", "Marker..." (key M adds one without text), the recording's status in the
// status bar, and the message when a failure ended it.
//
// The recorder's worker learns which gloves stream from `streams` (any thread). What it writes
// about each glove (label, hand, port, calibration) is copied from `gloves` on the GUI thread
// four times a second, so the worker never touches a glove record.
#pragma once

#include "Recorder.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class wxFrame;
class wxMenu;

// One glove stream that is live now.
struct LiveStream {
    int gloveId = 0;
    std::shared_ptr<const SampleRing> ring;
    std::string state;  // the link's state by name
    std::string device; // the device the link opens
};

class RecordingControl : public wxEvtHandler {
public:
    using Gloves = std::function<std::vector<rec::GloveInfo>()>; // GUI thread
    using Streams = std::function<std::vector<LiveStream>()>;    // any thread
    using Selected = std::function<int()>; // GUI thread: the selected glove's id, or -1

    RecordingControl(wxFrame* frame, Gloves gloves, Streams streams, Selected selected);
    ~RecordingControl() override; // stops a recording that runs

    // Puts the commands into `file` from position `pos` on.
    void InsertMenuItems(wxMenu* file, size_t pos);
    // GUI thread. Starts recording into `path`, created as `mode` says (an existing file is
    // never written over); on failure the operator gets the reason. Path() is the file used.
    bool Start(const wxString& path, rec::CreateMode mode = rec::CreateMode::New);
    void Stop();
    // Stop for a lost display: the file is completed, no window is touched.
    void StopWithoutDisplay();
    bool Recording() const;
    // Asks for a file and starts, or stops when a recording runs (Ctrl+R).
    void Toggle();
    // Marks the selected glove's next row; nothing when no recording runs or none is selected.
    void Marker(const wxString& text);
    const rec::Recorder& Recorder() const { return *m_recorder; }
    wxString Path() const { return wxString::FromUTF8(m_recorder->Path()); }
    // GUI thread: called after the operator was told that a recording failed (it could not be
    // created, or a write failure ended it).
    std::function<void()> onFailure;
    int MarkersSent() const { return m_markersSent; }

private:
    void OnMenu(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void CopyGloves();
    void ShowStatus(const wxString& text);
    std::vector<rec::SourceGlove> Source();

    wxFrame* m_frame;
    Gloves m_gloves;
    Streams m_streams;
    Selected m_selected;
    std::unique_ptr<rec::Recorder> m_recorder;
    wxTimer m_timer;
    int m_startId, m_stopId, m_markerId;
    int m_markersSent = 0; // in this program run; GUI thread
    // Guards m_copies: written on the GUI thread, read by the recorder's worker.
    std::mutex m_copiesLock;
    std::vector<rec::GloveInfo> m_copies;
};
