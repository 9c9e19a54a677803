#include "LiveStatus.h"

#include "AccPanel.h"
#include "FingerPanel.h"
#include "GloveListPanel.h"
#include "OscHub.h"
#include "RecordingControl.h"
#include "Session.h"
#include "SessionBar.h"
#include "SessionText.h"
#include "StatusText.h"
#include "SteadyClock.h"
#include "WindowsDir.h"

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/translation.h>

#include <unordered_map>

namespace {
// How long the note after a save stays in place of the glove's figures.
constexpr long long kNoteMs = 5000;
const wxString kUnsavedMark = " *";

long long NowMs() {
    return SteadyNowNs() / 1000000;
}

wxString Text(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

} // namespace

LiveStatus::LiveStatus(wxFrame* frame, Session& session, GloveListPanel* list, FingerPanel* finger,
                       AccPanel* acc, DisplayClock& clock)
    : m_frame(frame), m_session(session), m_list(list), m_finger(finger), m_acc(acc),
      m_rows(list->m_list) {
    // The replay's and the recording's fields are their controls'; this class writes the rest.
    SessionStatusBar(m_frame);
    m_baseTitle = m_frame->GetTitle();
    MarkSaved();
    m_list->m_rowStatusTip = [this](long row) { return m_rows.TipAt(static_cast<int>(row)); };
    m_session.Subscribe(this);
    m_tick = clock.Every(kTickMs, [this] { Tick(); });
}

LiveStatus::~LiveStatus() {
    m_session.Unsubscribe(this);
    m_list->m_rowStatusTip = nullptr;
}

void LiveStatus::Suspend() {
    m_session.Unsubscribe(this);
    m_tick.Stop();
}

void LiveStatus::SelectionChanged() {
    // Show the newly selected glove's own values now, marked as they deserve, instead of
    // whatever glove was drawn before.
    Tick();
    m_finger->Refresh(false);
    m_acc->Refresh(false);
}

void LiveStatus::Tick() {
    const long long nowMs = NowMs();
    const DataGlove* shown = m_session.GetProject().m_selectedGlove;
    int sampling = 0;
    LinkView shownView;
    m_views.clear();
    const GloveLink* shownLink = nullptr;
    const std::vector<std::shared_ptr<GloveLink>> links = m_session.Links().All();
    for (const std::shared_ptr<GloveLink>& link : links) {
        const LinkView v = ViewOfLink(*link);
        m_views[link->GloveId()] = v;
        // A replay plays, it does not sample.
        if (!link->Replay() && v.state != LinkState::Stopped && v.state != LinkState::Stopping)
            ++sampling;
        if (&link->Record() == shown) {
            shownView = v;
            shownLink = link.get();
        }
    }
    ShowRows(links);

    display::ShownStatus status;
    std::vector<wxString> gloveForms;
    wxString gloveTip;
    if (shown) {
        const bool replay = shownLink && shownLink->Replay();
        const std::string label(shown->label.utf8_str());
        status.header = replay ? display::ReplayHeader(label, shown->type)
                               : display::GloveHeader(label, shown->type, shown->comport);
        status.reason = replay ? display::ReplayStaleReason(shownView.state)
                               : display::StaleReason(shownView.state, shownView.age);
        status.replay = replay;
        // The device the link opens (and reopens while the glove is gone), never the on-board
        // port a missing link would stand for.
        GloveIdentity identity{label, shown->comport, DeviceOfLink(shownLink, shown->comport)};
        identity.replay = replay;
        for (const std::string& form : GloveStatusForms(identity, shownView))
            gloveForms.push_back(Text(form));
        gloveTip = Text(RowTipText(identity, shownView));
    }
    m_finger->SetStatus(status);
    m_acc->SetStatus(status);
    if (onShownStatus)
        onShownStatus(status);

    SessionBar* bar = SessionStatusBar(m_frame);
    if (nowMs < m_noteUntilMs)
        bar->SetForms(SessionBar::kGlove, {m_note});
    else
        bar->SetForms(SessionBar::kGlove, gloveForms, gloveTip);
    std::vector<wxString> count;
    for (const std::string& form : SamplingCountForms(sampling))
        count.push_back(wxGetTranslation(Text(form)));
    bar->SetForms(SessionBar::kCount, count);
    ShowSigns(bar);

    const rec::RecorderStatus recording =
        recordingStatus ? recordingStatus() : rec::RecorderStatus{};
    m_recordingSeconds = recording.running ? recording.durationNs / 1000000000 : -1;
    ShowUnsaved(m_session.GetProject().FileBytes() != m_savedBytes);
}

void LiveStatus::ShowSigns(SessionBar* bar) {
    const OscHub* osc = oscHub ? oscHub() : nullptr;
    if (!osc) {
        bar->SetForms(SessionBar::kSigns, {});
        return;
    }
    const OscHub& hub = *osc;
    const OscSettings& settings = hub.Current();
    const bool streaming = hub.Streamer() != nullptr;
    const bool control = hub.Control().Running();
    const std::string to = settings.stream.host + ":" + std::to_string(settings.stream.port);
    const std::string on = settings.controlAddress + ":" + std::to_string(hub.Control().Port());
    std::vector<wxString> forms;
    for (const std::string& form : SignForms(streaming, to, control, on))
        forms.push_back(Text(form));
    wxString tip;
    if (streaming)
        tip += wxString::Format(_("Every sampling glove is streamed over OSC to %s."), Text(to));
    if (control)
        tip += wxString(tip.empty() ? "" : "\n") +
               wxString::Format(_("Remote control listens on %s."), Text(on));
    if (!tip.empty())
        tip += "\n" + wxString(_("Tools / Streaming... changes it."));
    bar->SetForms(SessionBar::kSigns, forms, tip);
}

void LiveStatus::ShowRows(const std::vector<std::shared_ptr<GloveLink>>& links) {
    // Each glove's link, looked up once per tick: a project may hold thousands of gloves. As
    // GloveLinks::Find, a link that belongs to a record wins over a retired one.
    std::unordered_map<int, std::shared_ptr<GloveLink>> byId;
    for (const std::shared_ptr<GloveLink>& link : links) {
        auto& slot = byId[link->GloveId()];
        if (!slot || (slot->Retired() && !link->Retired()))
            slot = link;
    }
    // Rows are matched to gloves by the id each row carries: the list may be in any order.
    wxListCtrl* list = m_list->m_list;
    const int rows = list->GetItemCount();
    for (int row = 0; row < rows; ++row) {
        // A removed glove still stopping has a row and a link but no project record.
        const int id = static_cast<int>(list->GetItemData(row));
        const auto found = byId.find(id);
        const std::shared_ptr<GloveLink> link = found == byId.end() ? nullptr : found->second;
        const DataGlove* record = link ? &link->Record() : m_session.GetProject().FindGlove(id);
        if (!record)
            continue;
        const DataGlove& g = *record;
        const LinkView v = ViewOf(g.id); // a glove without a link yet has never sampled
        GloveIdentity identity{std::string(g.label.utf8_str()), g.comport,
                               DeviceOfLink(link.get(), g.comport)};
        wxString tip;
        if (link && link->Replay()) {
            identity.replay = true; // never a device: the file it plays from, below
            identity.device.clear();
            tip = Text(RowTipText(identity, v)) + "\n" + Text(link->Status().device);
        } else {
            tip = Text(RowTipText(identity, v));
        }
        m_rows.Show(row, IconOf(v), tip);
    }
    m_rows.Trim(rows);
}

LinkView LiveStatus::ViewOf(int gloveId) const {
    const auto it = m_views.find(gloveId);
    return it == m_views.end() ? LinkView() : it->second;
}

void LiveStatus::Saved(bool ok) {
    if (ok)
        MarkSaved();
    const int gloves = static_cast<int>(m_session.GetProject().m_gloves.GetCount());
    ShowNote(Text(SaveNote(ok, gloves, ProjectFilePath())));
}

void LiveStatus::ShowNote(const wxString& text) {
    m_note = text;
    m_noteUntilMs = NowMs() + kNoteMs;
    Tick();
}

void LiveStatus::MarkSaved() {
    m_savedBytes = m_session.GetProject().FileBytes();
    ShowUnsaved(false);
}

void LiveStatus::ShowUnsaved(bool unsaved) {
    m_unsaved = unsaved;
    // Composed whole each time, so the recording's and the unsaved mark never pile up.
    const wxString title = WindowTitle(m_baseTitle, m_recordingSeconds, unsaved);
    if (m_frame->GetTitle() != title)
        m_frame->SetTitle(title);
}
