/*
 * Queues a report for each recording handed to Add and brings the results back to the GUI thread.
 * The writer's thread puts a result into m_done under the lock and posts a Drain, which moves the
 * results into the lists and tells the callbacks. Finish and the destructor wait for the writer
 * and drain directly, without relying on the event loop. The last good report is what the menu
 * item and a click on the recording's status field open.
 */
#include "ReportLink.h"

#include "Messages.h"
#include "SessionBar.h"

#include <algorithm>

#include <wx/busyinfo.h>
#include <wx/cursor.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/utils.h>

namespace {
bool LaunchBrowser(const wxString& url) {
    return wxLaunchDefaultBrowser(url);
}
} // namespace

ReportLink::ReportLink(wxFrame* frame)
    : open(LaunchBrowser), m_frame(frame), m_bar(SessionStatusBar(frame)),
      m_openId(wxWindow::NewControlId()) {
    m_writer = std::make_unique<report::ReportWriter>([this](const report::WriteResult& r) {
        // On the writer's thread: the window hears of it on the GUI thread.
        {
            std::lock_guard<std::mutex> guard(m_doneLock);
            m_done.push_back(r);
        }
        CallAfter([this] { Drain(true); });
    });
    m_frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenLast(); }, m_openId);
    m_bar->Bind(wxEVT_LEFT_UP, &ReportLink::OnStatusClick, this);
    m_bar->Bind(wxEVT_MOTION, &ReportLink::OnStatusMotion, this);
}

ReportLink::~ReportLink() {
    // Waiting comes first, so that the drain finds the last results too and onBelowThreshold still
    // hears of them.
    m_writer->Wait();
    Drain(false);
    // The weak reference is null once the status bar has been destroyed, and then there is nothing
    // to unbind.
    if (m_bar) {
        m_bar->Unbind(wxEVT_LEFT_UP, &ReportLink::OnStatusClick, this);
        m_bar->Unbind(wxEVT_MOTION, &ReportLink::OnStatusMotion, this);
    }
}

void ReportLink::InsertMenuItem(wxMenu* file, size_t pos) {
    m_menu = file;
    file->Insert(pos, m_openId, _("Open Last Report"));
    file->Enable(m_openId, !m_last.empty());
}

void ReportLink::SetOptions(const report::Options& options) {
    m_options = options;
}

void ReportLink::Add(const std::string& csvPath, int64_t endUs) {
    // The end time belongs to this recording alone, so it goes into a copy and m_options stays as
    // set.
    report::Options options = m_options;
    options.knownEndUs = endUs;
    m_writing.push_back(csvPath);
    m_writer->Add(csvPath, options);
}

void ReportLink::Finish(bool display) {
    if (display && m_writer->Busy()) {
        // Both notices last until the end of this block, that is, until the wait is over.
        wxBusyCursor busy;
        wxBusyInfo notice(_("Writing the recording's report..."), m_frame);
        m_writer->Wait();
    } else {
        m_writer->Wait();
    }
    Drain(display);
}

void ReportLink::Drain(bool display) {
    // The results are swapped out so that the callbacks run without the lock and the writer can go
    // on adding.
    std::vector<report::WriteResult> done;
    {
        std::lock_guard<std::mutex> guard(m_doneLock);
        done.swap(m_done);
    }
    for (const report::WriteResult& r : done) {
        m_results.push_back(r);
        // One entry goes per result: a path asked for twice still counts as being written until
        // its second result.
        const auto writing = std::find(m_writing.begin(), m_writing.end(), r.csvPath);
        if (writing != m_writing.end())
            m_writing.erase(writing);
        // A failed report leaves the earlier one as the last to open.
        if (r.ok)
            m_last = wxString::FromUTF8(r.htmlPath);
        if (onBelowThreshold && (!r.ok || r.verdict == report::Verdict::Losses))
            onBelowThreshold(r);
    }
    // Two results may post two drains; the first can take both, and the second then ends here with
    // nothing to tell.
    if (!display || done.empty())
        return;
    if (m_menu)
        m_menu->Enable(m_openId, !m_last.empty());
    if (onWritten)
        onWritten();
}

bool ReportLink::Writing(const std::string& csvPath) const {
    return std::find(m_writing.begin(), m_writing.end(), csvPath) != m_writing.end();
}

const report::WriteResult* ReportLink::ResultFor(const std::string& csvPath) const {
    // Searched from the newest back, so a report written again wins. The pointer leads into
    // m_results and holds until a drain adds to it.
    for (auto it = m_results.rbegin(); it != m_results.rend(); ++it)
        if (it->csvPath == csvPath)
            return &*it;
    return nullptr;
}

bool ReportLink::InField(const wxPoint& at) const {
    wxRect rect;
    return m_bar && m_bar->FieldRect(SessionBar::kRecording, rect) && rect.Contains(at);
}

void ReportLink::OnStatusClick(wxMouseEvent& event) {
    if (!m_last.empty() && InField(event.GetPosition()))
        OpenLast();
    event.Skip();
}

void ReportLink::OnStatusMotion(wxMouseEvent& event) {
    // Over the recording's field with a report to open: a hand, as over a link.
    const bool link = !m_last.empty() && InField(event.GetPosition());
    // The cursor is set only when the pointer enters or leaves the field, not at each motion
    // event.
    if (link != m_hand) {
        m_hand = link;
        m_bar->SetCursor(link ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    }
    event.Skip();
}

void ReportLink::OpenLast() {
    if (m_last.empty()) {
        ShowMessage(_("No recording has ended in this run: there is no report to open."));
        return;
    }
    if (!wxFileName::FileExists(m_last)) {
        ShowMessage(wxString::Format(_("The report %s is not there any more."), m_last));
        return;
    }
    if (!open || !open(wxFileName::FileNameToURL(wxFileName(m_last))))
        ShowMessage(
            wxString::Format(_("No browser could be started for the report. It is at %s"), m_last));
}
