/*
 * Drives one recorder from the frame: menu commands and keys start and stop it and place markers,
 * and a repeating tick refreshes the status field and the menu items. Glove data reaches the
 * recorder as copies: CopyGloves and TakeStreams fill m_copies and m_listed, and the recorder
 * calls Source, which joins the two under m_copiesLock. Start therefore fills both before it
 * starts the recorder. When a recording ends, by Stop, by a failure or by destruction, its file is
 * handed once to the report writer, and the status field then follows the report.
 */
#include "RecordingControl.h"

#include "Messages.h"
#include "Session.h"
#include "SessionBar.h"
#include "SessionText.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textdlg.h>
#include <wx/textentry.h>

namespace {
const int kStatusMs = 250;
// In characters; it limits both the dialog's field and the text Marker passes on.
const int kMarkerTextMax = 60;

// Keys typed into a text field (or a property grid, which starts editing on a key) are text.
bool Typing() {
    // Looked up by name, once, so this code needs no property grid header. If the class is not
    // registered the pointer is null and only the text entry test counts.
    static wxClassInfo* const grid = wxClassInfo::FindClass("wxPropertyGrid");
    // The focus may be on an inner child of a control, so its parents are tested too, up to the
    // top-level window.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (dynamic_cast<wxTextEntry*>(w) || (grid && w->IsKindOf(grid)))
            return true;
        if (w->IsTopLevel())
            break;
    }
    return false;
}

bool AskWithBox(wxWindow* parent, const wxString& question, const wxString& yes,
                const wxString& no) {
    wxMessageDialog box(parent, question, "Message", wxYES_NO | wxNO_DEFAULT | wxCENTRE);
    box.SetYesNoLabels(yes, no);
    return box.ShowModal() == wxID_YES;
}

// h:mm:ss.d
wxString Elapsed(int64_t ns) {
    // Cuts to tenths instead of rounding, and shows zero for negative input. 3725480000000 ns
    // gives 37254 tenths, so 3725 s, shown as 1:02:05.4.
    const int64_t tenths = ns > 0 ? ns / 100000000 : 0;
    const int64_t s = tenths / 10;
    return wxString::Format("%lld:%02lld:%02lld.%lld", static_cast<long long>(s / 3600),
                            static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60),
                            static_cast<long long>(tenths % 10));
}
} // namespace

MarkerKeyAction MarkerKeyOf(int keyCode, int modifiers, bool typing) {
    MarkerKeyAction a;
    // Tested before `typing`, so Ctrl+M sets a marker even from a text field, where a plain M has
    // to stay a letter.
    if ((keyCode == 'M' || keyCode == 'm') && modifiers == wxMOD_CONTROL) {
        a.marker = true;
        return a;
    }
    if (typing || modifiers != wxMOD_NONE)
        return a;
    if (keyCode == 'M' || keyCode == 'm') {
        a.marker = true;
    } else if (keyCode >= '1' && keyCode <= '9') {
        a.marker = true;
        // Digit codes are consecutive, so '3' - '0' gives preset 3, and the number pad works the
        // same way below. Zero is no preset on either.
        a.preset = keyCode - '0';
    } else if (keyCode >= WXK_NUMPAD1 && keyCode <= WXK_NUMPAD9) {
        a.marker = true;
        a.preset = keyCode - WXK_NUMPAD0;
    }
    return a;
}

wxString MarkerNoteText(const rec::PlacedMarker& placed) {
    // A marker set without a text is named by its number: the number alone says it.
    if (placed.text == "marker " + std::to_string(placed.number))
        return wxString::Format(_("Marker %d at %s"), placed.number, Elapsed(placed.sinceStartNs));
    return wxString::Format(_("Marker %d '%s' at %s"), placed.number,
                            wxString::FromUTF8(placed.text), Elapsed(placed.sinceStartNs));
}

RecordingControl::RecordingControl(wxFrame* frame, Gloves gloves, Streams streams,
                                   Selected selected, DisplayClock& clock)
    : m_frame(frame), m_keys(wxTheApp ? static_cast<wxEvtHandler*>(wxTheApp) : frame),
      m_gloves(std::move(gloves)), m_streams(std::move(streams)), m_selected(std::move(selected)),
      m_clock(clock), m_startId(wxWindow::NewControlId()), m_stopId(wxWindow::NewControlId()),
      m_markerId(wxWindow::NewControlId()), m_keysId(wxWindow::NewControlId()) {
    m_recorder = std::make_unique<rec::Recorder>([this] { return Source(); });
    m_reports = std::make_unique<ReportLink>(frame);
    m_reports->onWritten = [this] { ShowStatus(); };
    // The text passed in is not used; the handler on the GUI thread asks the recorder for its
    // error instead.
    m_recorder->onFailed = [this](const std::string&) {
        // On the recorder's worker: the message belongs to the GUI thread.
        CallAfter([this] {
            ShowStatus();
            UpdateMenuItems();
            ShowMessage(wxString::FromUTF8(m_recorder->Error()));
            if (onFailure)
                onFailure();
            HandOverReport(); // of the rows the file kept
        });
    };
    ask = [this](const wxString& question, const wxString& yes, const wxString& no) {
        return AskWithBox(m_frame, question, yes, no);
    };
    for (int id : {m_startId, m_stopId, m_markerId, m_keysId})
        m_frame->Bind(wxEVT_MENU, &RecordingControl::OnMenu, this, id);
    m_frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        UpdateMenuItems();
        // Skipped so that other handlers of this event, such as those PaneToggle binds, still get
        // their turn.
        event.Skip();
    });
    // Every window's unhandled key press reaches the application last.
    m_keys->Bind(wxEVT_CHAR_HOOK, &RecordingControl::OnCharHook, this);
}

// The order matters: first the session and the key handler are cut off, so neither calls into an
// object being destroyed. Then the recorder stops, which completes the file before its report is
// asked for.
RecordingControl::~RecordingControl() {
    if (m_session)
        m_session->Unsubscribe(this);
    m_keys->Unbind(wxEVT_CHAR_HOOK, &RecordingControl::OnCharHook, this);
    m_recorder->Stop();
    HandOverReport();
    m_reports.reset(); // waits for the reports
}

void RecordingControl::Follow(Session& session) {
    m_session = &session;
    m_session->Subscribe(this);
}

void RecordingControl::TakeStreams() {
    // Fetched before the lock is taken, so the callback never runs under it. The swap keeps the
    // locked part short, and the old list is freed after the lock is released.
    std::vector<GloveStream> listed = m_streams ? m_streams() : std::vector<GloveStream>{};
    {
        std::lock_guard<std::mutex> guard(m_copiesLock);
        m_listed.swap(listed);
    }
    // Outside the locked block, because Source takes the same mutex, which one thread must not
    // lock twice.
    if (Recording())
        m_recorder->Rescan();
}

void RecordingControl::InsertMenuItems(wxMenu* file, size_t pos) {
    m_menu = file;
    // The shortcut is joined on outside the translated text, so a translation cannot change or
    // lose it.
    file->Insert(pos, m_startId, _("Start Recording...") + "\tCtrl+R");
    file->Insert(pos + 1, m_stopId, _("Stop Recording"));
    file->Insert(pos + 2, m_markerId, _("Marker..."));
    file->Insert(pos + 3, m_keysId, _("Marker Keys..."));
    m_reports->InsertMenuItem(file, pos + 4);
    UpdateMenuItems();
}

// Does nothing until InsertMenuItems has set the menu. A marker needs both a running recording and
// a selected glove; the marker keys can be edited at any time, so their item is not in the table.
void RecordingControl::UpdateMenuItems() {
    if (!m_menu)
        return;
    const bool recording = Recording();
    const bool selected = m_selected && m_selected() >= 0;
    const std::pair<int, bool> states[] = {
        {m_startId, !recording}, {m_stopId, recording}, {m_markerId, recording && selected}};
    // An item is touched only if its state differs, as this runs on every status tick.
    for (const auto& [id, enable] : states)
        if (wxMenuItem* item = m_menu->FindItem(id); item && item->IsEnabled() != enable)
            item->Enable(enable);
}

std::vector<rec::SourceGlove> RecordingControl::Source() {
    std::vector<rec::SourceGlove> out;
    std::lock_guard<std::mutex> guard(m_copiesLock);
    for (const GloveStream& s : m_listed) {
        // Takes streams that are sampling, and replayed ones that have a ring; the others are left
        // out of the recording.
        if (!Sampling(s) && !(s.replay && s.ring))
            continue;
        rec::SourceGlove g;
        g.info.id = s.gloveId;
        // A stream without a matching copy still goes in, with just its id, device and calibration
        // filled here.
        for (const rec::GloveInfo& copy : m_copies)
            if (copy.id == s.gloveId)
                g.info = copy;
        // Set after the copy is taken over, so the stream's own device and calibration win over
        // those in the copy.
        g.info.device = s.device;
        g.info.calibration = s.calibration;
        g.stream = s;
        out.push_back(std::move(g));
    }
    return out;
}

void RecordingControl::CopyGloves() {
    std::vector<rec::GloveInfo> copies = m_gloves ? m_gloves() : std::vector<rec::GloveInfo>{};
    {
        std::lock_guard<std::mutex> guard(m_copiesLock);
        m_copies.swap(copies);
    }
    // The worker notes a calibration that changed since it asked last.
    if (Recording())
        m_recorder->Rescan();
}

bool RecordingControl::Start(const wxString& path, rec::CreateMode mode) {
    if (Recording())
        return false; // the running recording is never cut short by another start
    CopyGloves();
    TakeStreams();
    std::string error;
    if (!m_recorder->Start(path.utf8_string(), &error, mode)) {
        ShowMessage(wxString::FromUTF8(error));
        if (onFailure)
            onFailure();
        return false;
    }
    // Set only after a successful start, so a failed one leaves no report to hand over.
    m_toReport = true;
    m_statusTick = m_clock.Every(kStatusMs, [this] { OnStatusTick(); });
    ShowStatus();
    UpdateMenuItems();
    return true;
}

void RecordingControl::Stop() {
    m_statusTick.Stop();
    m_recorder->Stop();
    // After the recorder's Stop, so that the file and its duration are final, and before
    // ShowStatus, which can then say that the report is being written.
    HandOverReport();
    ShowStatus();
    UpdateMenuItems();
}

void RecordingControl::StopWithoutDisplay() {
    // Completes the file and its report; the status bar is not touched, as the display is gone.
    m_statusTick.Stop();
    m_recorder->Stop();
    HandOverReport();
    m_reports->Finish(false);
}

void RecordingControl::FinishReports() {
    m_reports->Finish(true);
}

bool RecordingControl::Recording() const {
    // Asked of the recorder each time instead of kept in a flag here, which could go stale when a
    // recording ends by a failure.
    return m_recorder->Status().running;
}

void RecordingControl::Toggle() {
    if (Recording()) {
        const wxString question =
            wxString::Format(_("A recording runs into %s.\nStop it?"),
                             wxFileName(wxString::FromUTF8(m_recorder->Path())).GetFullName());
        // If no ask function is set, the recording goes on.
        if (ask && ask(question, _("Stop Recording"), _("Keep Recording")))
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
    if (!Recording()) {
        Note(_("No recording runs: no marker set"));
        return;
    }
    const int id = m_selected ? m_selected() : -1;
    if (id < 0) {
        Note(_("No glove selected: no marker set"));
        return;
    }
    MarkerNote note;
    note.gloveId = id;
    // Cut by characters before the conversion to UTF-8, so the result can be longer than 60 bytes:
    // 60 two-byte letters give 120.
    note.placed = m_recorder->AddMarker(id, text.Left(kMarkerTextMax).utf8_string());
    ++m_markersSent;
    Note(MarkerNoteText(note.placed));
    ShowStatus();
    if (onMarker)
        onMarker(note);
}

void RecordingControl::MarkerKey(int preset) {
    // Preset 1 is element 0 of the texts. A number outside the range gives an empty text, so the
    // marker is set without one.
    Marker(preset >= 1 && preset <= kMarkerKeys ? m_keyTexts[preset - 1] : wxString());
}

void RecordingControl::AskForMarker() {
    if (!Recording())
        return;
    wxTextEntryDialog dialog(m_frame, _("Text of the marker (may stay empty):"), _("Marker"));
    dialog.SetMaxLength(kMarkerTextMax);
    // Cancel and Escape set nothing; OK with an empty text sets a marker without one.
    if (dialog.ShowModal() == wxID_OK)
        Marker(dialog.GetValue());
}

void RecordingControl::EditKeyTexts() {
    MarkerKeysDialog dialog(m_frame, m_keyTexts);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The new texts hold for this run even if saving them fails; with no path set they are not
    // saved at all.
    m_keyTexts = dialog.Texts();
    if (!keyTextsPath.empty() && !SaveMarkerTexts(keyTextsPath, m_keyTexts))
        ShowMessage(wxString::Format(_("Cannot save the marker keys to %s"),
                                     wxString::FromUTF8(keyTextsPath)));
}

void RecordingControl::OnMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == m_startId)
        Toggle();
    else if (id == m_stopId)
        Stop();
    else if (id == m_markerId)
        AskForMarker();
    else if (id == m_keysId)
        EditKeyTexts();
}

void RecordingControl::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Ctrl+R while recording: its menu item is off then, so the key offers the stop here.
    if ((key == 'R' || key == 'r') && event.GetModifiers() == wxMOD_CONTROL && Recording()) {
        Toggle();
        return;
    }
    const MarkerKeyAction action = MarkerKeyOf(key, event.GetModifiers(), Typing());
    // A key that sets no marker is passed on. One that does is used up here, even if Marker then
    // finds no recording or no glove and only leaves a note.
    if (!action.marker) {
        event.Skip();
        return;
    }
    MarkerKey(action.preset);
}

void RecordingControl::OnStatusTick() {
    CopyGloves();
    // The tick ends itself when it finds the recorder stopped, but still refreshes the field and
    // the menu this last time.
    if (!m_recorder->Status().running)
        m_statusTick.Stop();
    ShowStatus();
    UpdateMenuItems();
}

void RecordingControl::ShowStatus() {
    const rec::RecorderStatus s = m_recorder->Status();
    SessionBar* bar = SessionStatusBar(m_frame);
    bar->SetRecordingDot(s.running);
    wxString tip;
    // A stopped recording that wrote something keeps its tip with the file's path; before the
    // first one the tip is empty.
    if (s.bytes > 0 || s.running)
        tip = RecordingStatusText(s) + "\n" + wxString::FromUTF8(m_recorder->Path());
    std::vector<wxString> forms = RecordingStatusForms(s);
    // Once the stopped recording's report is there, the field leads with its verdict; while it
    // is being written, with that.
    const report::WriteResult* done = m_reports->ResultFor(m_recorder->Path());
    if (!s.running && m_reports->Writing(m_recorder->Path())) {
        for (wxString& form : forms)
            form = _("Writing the report") + wxString::FromUTF8(" \xC2\xB7 ") + form;
    } else if (!s.running && done) {
        forms = ReportedForms(forms, *done);
        tip = ReportTip(*done) + "\n" + tip;
    }
    bar->SetForms(SessionBar::kRecording, forms, tip);
}

// Stop, the failure handler and the destructor can all come here for one recording; m_toReport
// lets only the first through. The duration is passed in whole microseconds: 12345678 ns becomes
// 12345.
void RecordingControl::HandOverReport() {
    if (!m_toReport)
        return;
    m_toReport = false;
    // The file may not say how long the recording ran after its last line; the recorder does.
    m_reports->Add(m_recorder->Path(), m_recorder->Status().durationNs / 1000);
}

void RecordingControl::Note(const wxString& text) {
    if (onNote)
        onNote(text);
}
