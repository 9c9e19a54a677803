#include "RecordingControl.h"

#include "Messages.h"
#include "SessionText.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textdlg.h>
#include <wx/textentry.h>

namespace {
const int kStatusMs = 250;
const int kMarkerTextMax = 60;
} // namespace

RecordingControl::RecordingControl(wxFrame* frame, Gloves gloves, Streams streams,
                                   Selected selected)
    : m_frame(frame), m_gloves(std::move(gloves)), m_streams(std::move(streams)),
      m_selected(std::move(selected)), m_timer(this), m_startId(wxWindow::NewControlId()),
      m_stopId(wxWindow::NewControlId()), m_markerId(wxWindow::NewControlId()) {
    m_recorder = std::make_unique<rec::Recorder>([this] { return Source(); });
    m_recorder->onFailed = [this](const std::string&) {
        // On the recorder's worker: the message belongs to the GUI thread.
        CallAfter([this] {
            ShowStatus(RecordingStatusText(m_recorder->Status()));
            ShowMessage(wxString::FromUTF8(m_recorder->Error()));
            if (onFailure)
                onFailure();
        });
    };
    Bind(wxEVT_TIMER, &RecordingControl::OnTimer, this);
    m_frame->Bind(wxEVT_MENU, &RecordingControl::OnMenu, this, m_startId);
    m_frame->Bind(wxEVT_MENU, &RecordingControl::OnMenu, this, m_stopId);
    m_frame->Bind(wxEVT_MENU, &RecordingControl::OnMenu, this, m_markerId);
    m_frame->Bind(wxEVT_CHAR_HOOK, &RecordingControl::OnCharHook, this);
}

RecordingControl::~RecordingControl() {
    m_frame->Unbind(wxEVT_CHAR_HOOK, &RecordingControl::OnCharHook, this);
    m_recorder->Stop();
}

void RecordingControl::InsertMenuItems(wxMenu* file, size_t pos) {
    file->Insert(pos, m_startId, _("Start Recording...") + "\tCtrl+R");
    file->Insert(pos + 1, m_stopId, _("Stop Recording"));
    file->Insert(pos + 2, m_markerId, _("Marker..."));
}

std::vector<rec::SourceGlove> RecordingControl::Source() {
    const std::vector<LiveStream> live = m_streams ? m_streams() : std::vector<LiveStream>{};
    std::vector<rec::SourceGlove> out;
    std::lock_guard<std::mutex> guard(m_copiesLock);
    for (const LiveStream& s : live) {
        rec::SourceGlove g;
        g.info.id = s.gloveId;
        for (const rec::GloveInfo& copy : m_copies)
            if (copy.id == s.gloveId)
                g.info = copy;
        g.info.device = s.device;
        g.ring = s.ring;
        g.state = s.state;
        out.push_back(std::move(g));
    }
    return out;
}

void RecordingControl::CopyGloves() {
    std::vector<rec::GloveInfo> copies = m_gloves ? m_gloves() : std::vector<rec::GloveInfo>{};
    std::lock_guard<std::mutex> guard(m_copiesLock);
    m_copies.swap(copies);
}

bool RecordingControl::Start(const wxString& path, rec::CreateMode mode) {
    if (Recording())
        Stop();
    CopyGloves();
    std::string error;
    if (!m_recorder->Start(path.utf8_string(), &error, mode)) {
        ShowMessage(wxString::FromUTF8(error));
        if (onFailure)
            onFailure();
        return false;
    }
    m_timer.Start(kStatusMs);
    ShowStatus(RecordingStatusText(m_recorder->Status()));
    return true;
}

void RecordingControl::Stop() {
    m_timer.Stop();
    m_recorder->Stop();
    const rec::RecorderStatus s = m_recorder->Status();
    if (!s.failed && s.bytes)
        ShowStatus(RecordingStatusText(s) + _(", stopped"));
}

void RecordingControl::StopWithoutDisplay() {
    // Completes the file; the status bar is not touched, as the display is gone.
    m_timer.Stop();
    m_recorder->Stop();
}

bool RecordingControl::Recording() const {
    return m_recorder->Status().running;
}

void RecordingControl::Toggle() {
    if (Recording()) {
        Stop();
        return;
    }
    wxFileDialog dialog(m_frame, _("Start Recording"), wxStandardPaths::Get().GetDocumentsDir(),
                        DefaultRecordingName(wxDateTime::Now()), _("CSV files (*.csv)|*.csv"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The dialog has asked whether to replace an existing file: yes removes it first, never
    // while another recording writes it.
    if (dialog.ShowModal() == wxID_OK)
        Start(dialog.GetPath(), rec::CreateMode::Replace);
}

void RecordingControl::Marker(const wxString& text) {
    const int id = m_selected ? m_selected() : -1;
    if (!Recording() || id < 0)
        return;
    m_recorder->AddMarker(id, text.Left(kMarkerTextMax).utf8_string());
    ++m_markersSent;
}

void RecordingControl::OnMenu(wxCommandEvent& event) {
    if (event.GetId() == m_startId) {
        Toggle();
    } else if (event.GetId() == m_stopId) {
        Stop();
    } else if (Recording()) {
        const wxString text =
            wxGetTextFromUser(_("Text of the marker (may stay empty):"), _("Marker"), "", m_frame);
        Marker(text);
    }
}

void RecordingControl::OnCharHook(wxKeyEvent& event) {
    // M marks, unless a text field has the focus and takes the letter.
    wxWindow* focus = wxWindow::FindFocus();
    const bool typing = focus && dynamic_cast<wxTextEntry*>(focus);
    if (!typing && event.GetModifiers() == wxMOD_NONE &&
        (event.GetKeyCode() == 'M' || event.GetKeyCode() == 'm') && Recording()) {
        Marker(wxString());
        return;
    }
    event.Skip();
}

void RecordingControl::OnTimer(wxTimerEvent& WXUNUSED(event)) {
    CopyGloves();
    const rec::RecorderStatus s = m_recorder->Status();
    if (!s.running)
        m_timer.Stop();
    ShowStatus(RecordingStatusText(s));
}

void RecordingControl::ShowStatus(const wxString& text) {
    wxStatusBar* bar = SessionStatusBar(m_frame);
    bar->SetStatusText(text, bar->GetFieldsCount() - 1);
}
