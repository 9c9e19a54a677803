// The quality reports of the recordings this window made: each is written in the background
// when its recording stops; the status bar's recording field then leads with its verdict (the
// recording commands show it, see ResultFor), and a click on the field opens the report, as
// File > "Open Last Report" does, in the desktop's browser.
//
#pragma once

#include "ReportWriter.h"

#include "SessionBar.h"
#include <wx/event.h>

#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class wxFrame;
class wxMenu;

class ReportLink : public wxEvtHandler {
public:
    explicit ReportLink(wxFrame* frame); // GUI thread
    ~ReportLink() override;              // waits for the reports asked for; touches no window

    void InsertMenuItem(wxMenu* file, size_t pos);
    // The threshold of the reports asked for from now on.
    void SetOptions(const report::Options& options);
    // GUI thread: the recording at `csvPath` has ended, `endUs` after its start; its report is
    // made in the background.
    void Add(const std::string& csvPath, int64_t endUs);
    // GUI thread: waits until every report asked for is written, with a busy note on the
    // frame when `display`.
    void Finish(bool display);

    // GUI thread. The last report written (its HTML file); empty before the first.
    wxString LastReport() const { return m_last; }
    const std::vector<report::WriteResult>& Results() const { return m_results; }
    // The report written last for the recording at `csvPath`; null while there is none.
    const report::WriteResult* ResultFor(const std::string& csvPath) const;
    // Whether the report of the recording at `csvPath` is being written now.
    bool Writing(const std::string& csvPath) const;
    // Opens the last report through `open`; a message when there is none or it fails.
    void OpenLast();
    // Opens a file: URL in the desktop's browser (wxLaunchDefaultBrowser); replaceable.
    std::function<bool(const wxString& url)> open;
    // GUI thread: a report above the loss threshold, or one that could not be made (an
    // unattended run ends with its code then).
    std::function<void(const report::WriteResult&)> onBelowThreshold;
    // GUI thread: reports were written (the recording's field shows the verdict).
    std::function<void()> onWritten;

private:
    void Drain(bool display);
    bool InField(const wxPoint& at) const;
    void OnStatusClick(wxMouseEvent& event);
    void OnStatusMotion(wxMouseEvent& event);

    wxFrame* m_frame;
    wxWeakRef<SessionBar> m_bar;
    int m_openId;
    wxMenu* m_menu = nullptr;
    // GUI thread.
    report::Options m_options;
    std::vector<report::WriteResult> m_results;
    std::vector<std::string> m_writing; // asked for, not yet written
    wxString m_last;
    bool m_hand = false;
    // Guards m_done: filled on the writer's thread, taken on the GUI thread.
    std::mutex m_doneLock;
    std::vector<report::WriteResult> m_done;
    // Last: it goes first, so its thread ends before what it posts to.
    std::unique_ptr<report::ReportWriter> m_writer;
};
