#include "LiveStatus.h"

#include "AccPanel.h"
#include "FingerPanel.h"
#include "GloveListPanel.h"
#include "MyFrame.h"
#include "SerialPort.h"
#include "StatusText.h"
#include "SteadyClock.h"
#include "WindowsDir.h"

#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/translation.h>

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

LinkView ViewOfLink(const GloveLink& link) {
    const LinkStatus status = link.Status();
    return MakeView(status.state, status.reason, link.Stats(), link.Clock()(),
                    link.Record().Snapshot().selfcalib);
}

std::string DeviceOf(const GloveLink* link, int comport) {
    if (link) {
        const std::string device = link->Status().device;
        if (!device.empty())
            return device;
    }
    return SerialDevicePath(comport);
}
} // namespace

LiveStatus::LiveStatus(MyFrame* frame)
    : m_frame(frame), m_timer(this), m_rows(frame->m_gloveListPanel->m_list) {
    // The replay's and the recording's fields (the last two): this class never writes them.
    wxStatusBar* bar = m_frame->CreateStatusBar(4);
    const int widths[] = {-2, 150, -1, -1};
    bar->SetStatusWidths(4, widths);
    MarkSaved();
    Bind(wxEVT_TIMER, &LiveStatus::OnTimer, this);
    m_frame->Bind(wxEVT_LIST_ITEM_SELECTED, &LiveStatus::OnRowSelected, this);
    m_frame->m_gloveListPanel->m_rowStatusTip = [this](long row) {
        return m_rows.TipAt(static_cast<int>(row));
    };
    m_timer.Start(kTickMs);
}

LiveStatus::~LiveStatus() {
    m_frame->m_gloveListPanel->m_rowStatusTip = nullptr;
    m_timer.Stop();
    m_frame->Unbind(wxEVT_LIST_ITEM_SELECTED, &LiveStatus::OnRowSelected, this);
}

void LiveStatus::OnTimer(wxTimerEvent& WXUNUSED(event)) {
    Tick();
}

void LiveStatus::OnRowSelected(wxListEvent& event) {
    event.Skip();
    // The list has made the row's glove the selected one: show its own values now, marked
    // as they deserve, instead of whatever glove was drawn before.
    Tick();
    m_frame->m_fingerPanel->Refresh(false);
    m_frame->m_accPanel->Refresh(false);
}

void LiveStatus::Tick() {
    const long long nowMs = NowMs();
    const DataGlove* shown = m_frame->m_project.m_selectedGlove;
    int sampling = 0;
    LinkView shownView;
    m_views.clear();
    for (const std::shared_ptr<GloveLink>& link : m_frame->m_links.All()) {
        const LinkView v = ViewOfLink(*link);
        m_views[link->GloveId()] = v;
        if (v.feed != display::Feed::Stopped && v.feed != display::Feed::Stopping)
            ++sampling;
        if (&link->Record() == shown)
            shownView = v;
    }
    ShowRows();

    display::ShownStatus status;
    wxString figures;
    if (shown) {
        status.header =
            display::GloveHeader(std::string(shown->label.utf8_str()), shown->type, shown->comport);
        status.reason = display::StaleReason(shownView.feed, shownView.age);
        figures = Text(GloveStatusText({std::string(shown->label.utf8_str()), shown->comport,
                                        SerialDevicePath(shown->comport)},
                                       shownView));
    }
    m_frame->m_fingerPanel->SetStatus(status);
    m_frame->m_accPanel->SetStatus(status);

    wxStatusBar* bar = m_frame->GetStatusBar();
    const wxString left = nowMs < m_noteUntilMs ? m_note : figures;
    // Unchanged texts are not set again: the bar repaints only when it has news.
    if (bar->GetStatusText(0) != left)
        bar->SetStatusText(left, 0);
    const wxString right = wxGetTranslation(Text(SamplingCountText(sampling)));
    if (bar->GetStatusText(1) != right)
        bar->SetStatusText(right, 1);

    ShowUnsaved(m_frame->m_project.FileBytes() != m_savedBytes);
}

void LiveStatus::ShowRows() {
    // Rows are matched to gloves by the id each row carries: the list may be in any order.
    wxListCtrl* list = m_frame->m_gloveListPanel->m_list;
    const int rows = list->GetItemCount();
    for (int row = 0; row < rows; ++row) {
        // A removed glove still stopping has a row and a link but no project record.
        const int id = static_cast<int>(list->GetItemData(row));
        const std::shared_ptr<GloveLink> link = m_frame->m_links.Find(id);
        const DataGlove* record = link ? &link->Record() : m_frame->m_project.FindGlove(id);
        if (!record)
            continue;
        const DataGlove& g = *record;
        const LinkView v = ViewOf(g.id); // a glove without a link yet has never sampled
        m_rows.Show(
            row, IconOf(v),
            Text(RowTipText(
                {std::string(g.label.utf8_str()), g.comport, DeviceOf(link.get(), g.comport)}, v)));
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
    const int gloves = static_cast<int>(m_frame->m_project.m_gloves.GetCount());
    ShowNote(Text(SaveNote(ok, gloves, ProjectFilePath())));
}

void LiveStatus::ShowNote(const wxString& text) {
    m_note = text;
    m_noteUntilMs = NowMs() + kNoteMs;
    Tick();
}

void LiveStatus::MarkSaved() {
    m_savedBytes = m_frame->m_project.FileBytes();
    ShowUnsaved(false);
}

void LiveStatus::ShowUnsaved(bool unsaved) {
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    // The mark goes on whatever the title is, so other marks on it stay.
    wxString title = m_frame->GetTitle();
    if (unsaved)
        title += kUnsavedMark;
    else if (title.EndsWith(kUnsavedMark))
        title.RemoveLast(kUnsavedMark.length());
    m_frame->SetTitle(title);
}
