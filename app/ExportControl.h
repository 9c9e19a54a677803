// File > "Export Recording...": turns a recording into EDF+ files, one per glove, beside it. The
// file is read and the files written on a worker thread of their own, so sampling, recording
// and the displays go on; a progress window (with Cancel) shows for anything longer than a
// moment, and the operator learns at the end which files were written or why none could be.
#pragma once

#include "EdfExport.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class wxFrame;
class wxMenu;
class wxProgressDialog;

class ExportControl : public wxEvtHandler {
public:
    explicit ExportControl(wxFrame* frame);
    ~ExportControl() override; // stops and joins an export that runs

    // Puts the command into `file` at `pos`.
    void InsertMenuItems(wxMenu* file, size_t pos);
    // GUI thread. Starts exporting `csvPath`; false when an export runs already.
    bool Export(const wxString& csvPath);
    bool Running() const { return m_worker.joinable(); }
    // Any thread: the export that runs ends as soon as it can, writing no further file (the
    // progress window's Cancel).
    void Cancel() { m_cancel = true; }

    // Where the operator picks the recording (a file dialog; empty: cancelled), and whether
    // files that exist may be replaced (a question). Tests put their own answers here.
    std::function<wxString()> chooseFile;
    std::function<bool(const std::vector<std::string>& existing)> confirmReplace;
    // GUI thread, after an export ended (written, failed or cancelled) and its message showed.
    std::function<void()> onFinished;

private:
    struct Loaded;
    void OnMenu(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Join();
    void OnLoaded(std::shared_ptr<Loaded> loaded);
    void Write(std::shared_ptr<Loaded> loaded);
    void Finish(const wxString& message);

    wxFrame* m_frame;
    int m_id;
    wxTimer m_timer;
    wxProgressDialog* m_progress = nullptr; // GUI thread; shown once an export takes a while
    int m_ticks = 0;
    wxString m_name; // the recording's file name, for the texts
    std::thread m_worker;
    // Written by the worker, read by the GUI thread's timer.
    std::atomic<int> m_permille{0};
    std::atomic<bool> m_writing{false}; // false while the recording is read
    std::atomic<bool> m_cancel{false};  // set by the GUI thread, read by the worker
};
