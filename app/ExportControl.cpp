/*
 * Runs an export as a chain between the GUI thread and a worker: Export starts a thread that loads
 * the CSV, OnLoaded checks the result and asks about existing files, Write starts a second thread
 * for the EDF+ files, and every path ends in Finish. One shared Loaded travels along the chain;
 * CallAfter and Join hand it over, so the two threads don't touch it at once. A timer runs from
 * Export to Finish and turns the worker's atomics into a progress window.
 */
#include "ExportControl.h"

#include "Messages.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <sys/stat.h>

namespace {
const int kTickMs = 100;
// Counted in ticks of kTickMs: at 100 ms each, the window comes about 300 ms after the start.
const int kQuietTicks = 3; // an export this short shows no progress window
} // namespace

// What a worker hands back to the GUI thread.
struct ExportControl::Loaded {
    std::string csv;
    rec::Recording recording;
    bool ok = false;
    std::string error;
    // Read after a failed or stopped write too, to name the files finished before it.
    std::vector<edfx::ExportedFile> files;
};

ExportControl::ExportControl(wxFrame* frame)
    : m_frame(frame), m_id(wxWindow::NewControlId()), m_timer(this) {
    Bind(wxEVT_TIMER, &ExportControl::OnTimer, this);
    m_frame->Bind(wxEVT_MENU, &ExportControl::OnMenu, this, m_id);
    chooseFile = [this] {
        wxFileDialog dialog(m_frame, _("Export Recording"),
                            wxStandardPaths::Get().GetDocumentsDir(), "",
                            _("CSV files (*.csv)|*.csv"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    };
    confirmReplace = [this](const std::vector<std::string>& existing) {
        wxString text = _("These files exist already. Replace them?");
        for (const std::string& path : existing)
            text += "\n" + wxString::FromUTF8(path);
        return wxMessageBox(text, "Message", wxYES_NO | wxCENTRE, m_frame) == wxYES;
    };
}

ExportControl::~ExportControl() {
    // Set before Join, so that a running write stops at its next progress call; a load doesn't
    // look at the flag and is waited for. The threads use this object, so they must end before its
    // members go.
    m_cancel = true;
    Join();
    m_timer.Stop();
    if (m_progress)
        m_progress->Destroy();
    m_frame->Unbind(wxEVT_MENU, &ExportControl::OnMenu, this, m_id);
}

void ExportControl::InsertMenuItems(wxMenu* file, size_t pos) {
    file->Insert(pos, m_id, _("Export Recording..."));
}

void ExportControl::OnMenu(wxCommandEvent&) {
    if (Running())
        return;
    const wxString path = chooseFile ? chooseFile() : wxString();
    if (!path.empty())
        Export(path);
}

bool ExportControl::Export(const wxString& csvPath) {
    if (Running())
        return false;
    // A flag left from a cancelled export would stop this one at once, so the state is reset
    // before the thread starts.
    m_cancel = false;
    m_writing = false;
    m_permille = 0;
    m_ticks = 0;
    m_name = wxFileName(csvPath).GetFullName();
    if (wxMenuBar* bar = m_frame->GetMenuBar())
        bar->Enable(m_id, false);
    m_timer.Start(kTickMs);
    auto loaded = std::make_shared<Loaded>();
    loaded->csv = csvPath.utf8_string();
    m_worker = std::thread([this, loaded] {
        loaded->ok = rec::LoadRecording(loaded->csv, &loaded->recording, &loaded->error);
        // The worker's last step: it only queues the call, and OnLoaded then runs on the GUI
        // thread.
        CallAfter([this, loaded] { OnLoaded(loaded); });
    });
    return true;
}

// Joining a thread that was never started or is joined already would throw, hence the check.
// Afterwards Running() is false.
void ExportControl::Join() {
    if (m_worker.joinable())
        m_worker.join();
}

void ExportControl::OnLoaded(std::shared_ptr<Loaded> loaded) {
    // Needed before Write: assigning a new thread to a m_worker still joinable would terminate the
    // program.
    Join();
    if (!loaded->ok)
        return Finish(_("Cannot export: ") + wxString::FromUTF8(loaded->error));
    if (loaded->recording.rows.empty())
        return Finish(_("Cannot export: ") + m_name + _(" has no rows: nothing to export"));
    std::vector<std::string> existing;
    // Collects the target paths that exist, so that one question covers them all.
    for (const std::string& path : edfx::EdfPathsFor(loaded->recording, loaded->csv)) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0)
            existing.push_back(path);
    }
    // A cancel during the load ends here without a question. With no confirmReplace set, existing
    // files count as a refusal; the empty text makes Finish show no message.
    if (m_cancel || (!existing.empty() && !(confirmReplace && confirmReplace(existing))))
        return Finish(wxString());
    Write(loaded);
}

void ExportControl::Write(std::shared_ptr<Loaded> loaded) {
    m_writing = true;
    m_worker = std::thread([this, loaded] {
        // Called by ExportEdf on the worker: 0.25 done is stored as 250, and returning false asks
        // it to stop.
        const auto progress = [this](double done) {
            m_permille = static_cast<int>(done * 1000);
            return !m_cancel;
        };
        loaded->ok = edfx::ExportEdf(loaded->recording, loaded->csv, progress, &loaded->files,
                                     &loaded->error);
        CallAfter([this, loaded] {
            Join();
            wxString written;
            for (const edfx::ExportedFile& f : loaded->files)
                written += "\n" + wxString::FromUTF8(f.path);
            if (loaded->ok) {
                wxString text = _("Exported ") + m_name + ":" + written;
                // A cutLine of 0 means no line was cut, and adds nothing to the text.
                if (loaded->recording.cutLine)
                    text += "\n" + wxString::Format(_("Its line %d was cut short (the recording "
                                                      "stopped in the middle of a write) and is "
                                                      "left out."),
                                                    loaded->recording.cutLine);
                return Finish(text);
            }
            // A stop the operator asked for is told as such, not as an error.
            wxString text = m_cancel ? _("Export of ") + m_name + _(" stopped.")
                                     : _("Cannot export: ") + wxString::FromUTF8(loaded->error);
            if (!written.empty())
                text += "\n" + _("Written before:") + written;
            Finish(text);
        });
    });
}

// The window is destroyed and its pointer cleared, so the next export makes its own. onFinished
// comes last, when the menu item works again and the worker is joined.
void ExportControl::Finish(const wxString& message) {
    m_timer.Stop();
    if (m_progress) {
        m_progress->Destroy();
        m_progress = nullptr;
    }
    if (wxMenuBar* bar = m_frame->GetMenuBar())
        bar->Enable(m_id, true);
    if (!message.empty())
        ShowMessage(message);
    if (onFinished)
        onFinished();
}

// Makes the window at the third tick, then moves it at each one. The gauge is held at 999 of 1000
// because a wxProgressDialog that reaches its maximum counts as finished, while the export ends
// only in Finish.
void ExportControl::OnTimer(wxTimerEvent&) {
    if (++m_ticks >= kQuietTicks && !m_progress && !m_cancel)
        // No parent: the frame stays usable (markers, recording) while the export runs.
        m_progress = new wxProgressDialog(_("Export Recording"), _("Reading ") + m_name, 1000,
                                          nullptr, wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    if (!m_progress)
        return;
    // Reading has no measure of its own; the gauge moves to show it goes on.
    const bool going = m_writing ? m_progress->Update(std::min(999, m_permille.load()),
                                                      _("Writing the EDF+ files of ") + m_name)
                                 : m_progress->Pulse();
    // Update and Pulse return false once Cancel was pressed. The window stays until the worker has
    // stopped and Finish removes it.
    if (!going)
        Cancel();
}
