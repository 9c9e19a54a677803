#include "GloveListPanel.h"

#include "CommandIds.h"
#include "DevicePicker.h"
#include "GloveLink.h"
#include "GloveListLayout.h"
#include "Messages.h"
#include "PortSharing.h"
#include "Project.h"
#include "Session.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

// clang-format off
wxBEGIN_EVENT_TABLE(GloveListPanel, wxPanel)
    EVT_PAINT(GloveListPanel::OnPaint)
    EVT_SIZE(GloveListPanel::OnSize)
    EVT_LIST_ITEM_SELECTED(ID_GLOVE_LIST, GloveListPanel::OnItemSelected)
    EVT_BUTTON(ID_REMOVE_GLOVE_BUTTON, GloveListPanel::OnRemoveButton)
    EVT_BUTTON(ID_START_SAMPLING_BUTTON, GloveListPanel::OnStartButton)
    EVT_BUTTON(ID_STOP_SAMPLING_BUTTON, GloveListPanel::OnStopButton)
    EVT_BUTTON(ID_SELF_CALIBRATION_BUTTON, GloveListPanel::OnSelfCalibrationButton)
wxEND_EVENT_TABLE();
// clang-format on

namespace {
// Amber, as a warning: readable under dark text, unlike the selection's colour.
const wxColour kSharedPortColour(255, 226, 150);

// A label from a file may be megabytes long; a row shows its start, which is all that fits.
wxString RowLabel(const wxString& label) {
    return label.length() <= kMaxLabelLength ? label
                                             : label.Left(kMaxLabelLength) + wxString("...");
}

wxButton* MakeButton(wxWindow* parent, int id, const wxString& label) {
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                        "button");
}

// Self Calibration learns from packets: only a link that is open and streaming (or briefly
// silent) has any.
bool CanCalibrate(const GloveLink* link) {
    if (!link)
        return false;
    const LinkState s = link->State();
    return s == LinkState::Streaming || s == LinkState::Silent;
}

// Positions above the panel (y < 0 on a low panel) are meant literally, not as "keep".
void Place(wxWindow* w, const mgmt_layout::Box& b) {
    w->SetSize(b.x, b.y, b.width, b.height, wxSIZE_ALLOW_MINUS_ONE);
}
// The window that shows the rows and gets the mouse over them: in the generic list control
// (GTK's) a child of the control below the column header, in native ones the control itself.
wxWindow* RowWindow(wxListCtrl* list) {
    wxWindow* rows = list; // the tallest child: the column header above it is one line high
    for (wxWindow* child : list->GetChildren())
        if (child->GetSize().y > (rows == list ? 0 : rows->GetSize().y))
            rows = child;
    return rows;
}
} // namespace

GloveListPanel::GloveListPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "addutentedlg") {
    m_list = new wxListCtrl(this, ID_GLOVE_LIST, wxPoint(10, 20), wxSize(100, 100),
                            wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "");
    m_list->InsertColumn(0, _("Label"));
    m_list->InsertColumn(1, _("Type"));
    m_list->InsertColumn(2, _("Com Port"));
    m_list->InsertColumn(3, _("ID"));
    // The header draws its text inside a margin of a few pixels on either side and its border.
    const int margin = 14;
    for (int c = 0; c < 4; ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        m_list->GetColumn(c, column);
        m_headingWidths[c] = m_list->GetTextExtent(column.GetText()).x + margin;
    }

    m_removeButton = MakeButton(this, ID_REMOVE_GLOVE_BUTTON, _("Remove Data Glove"));
    m_startButton = MakeButton(this, ID_START_SAMPLING_BUTTON, _("Start Sampling"));
    m_stopButton = MakeButton(this, ID_STOP_SAMPLING_BUTTON, _("Stop Sampling"));
    m_selfCalButton = MakeButton(this, ID_SELF_CALIBRATION_BUTTON, _("Self Calibration"));

    m_selectedId = -1;
    ShowSamplingState(false);
    RowWindow(m_list)->Bind(wxEVT_MOTION, &GloveListPanel::OnListMotion, this);
    // The list control hands its key presses to itself first (as the control's own event).
    m_list->Bind(wxEVT_CHAR, &GloveListPanel::OnListChar, this);
}

int GloveListPanel::HeightForOneRow() const {
    return HeightForRows(1);
}

int GloveListPanel::WidthForHeadings() const {
    int w = m_list->GetSize().x - m_list->GetClientSize().x; // the list's border
    for (int c = 0; c < 4; ++c)
        w += m_headingWidths[c];
    return w;
}

bool GloveListPanel::SelectRow(long row) {
    if (row < 0 || row >= m_list->GetItemCount())
        return false;
    const int id = static_cast<int>(m_list->GetItemData(row));
    m_list->EnsureVisible(row);
    if (m_list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) {
        // The control sends nothing for a row already selected; the session may have let go
        // of the glove meanwhile (a replay ended and came back, say).
        if (m_session && m_session->SelectedId() != id && m_session->Select(id))
            m_selectedId = id;
    } else {
        // As a click: the control's own selection event, handled by OnItemSelected.
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    return m_session && m_session->SelectedId() == id;
}

bool GloveListPanel::SelectGlove(int gloveId) {
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        if (static_cast<int>(m_list->GetItemData(row)) == gloveId)
            return SelectRow(row);
    return false;
}

int GloveListPanel::HeightForRows(int rows) const {
    // A row is a line of text and the list's 4 pixels of padding, or a state icon when that is
    // taller; the rest are the column header, the list's border and the four buttons.
    const int header = wxRendererNative::Get().GetHeaderButtonHeight(m_list);
    int row = m_list->GetCharHeight() + 6;
    if (const wxImageList* icons = m_list->GetImageList(wxIMAGE_LIST_SMALL)) {
        int w = 0, h = 0;
        if (icons->GetImageCount() > 0 && icons->GetSize(0, w, h))
            row = std::max(row, h + 6);
    }
    wxRect first;
    if (m_list->GetItemCount() > 0 && m_list->GetItemRect(0, first))
        row = first.height;
    const int borders = m_list->GetSize().y - m_list->GetClientSize().y;
    return mgmt_layout::kButtonsHeight + header + rows * row + std::max(borders, 0);
}

void GloveListPanel::OnListChar(wxKeyEvent& event) {
    const int rows = m_list->GetItemCount();
    if (m_list->GetCountPerPage() >= 1 || rows == 0) {
        event.Skip();
        return;
    }
    const long current = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    long to = -1;
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_PAGEUP:
        to = std::max(current - 1, 0L);
        break;
    case WXK_DOWN:
    case WXK_PAGEDOWN:
        to = current < 0 ? 0 : std::min(current + 1, static_cast<long>(rows - 1));
        break;
    case WXK_HOME:
        to = 0;
        break;
    case WXK_END:
        to = rows - 1;
        break;
    case WXK_TAB:
        event.Skip(); // focus moves on, which the control does before anything that asserts
        return;
    default:
        return; // taken here: the control would assert before looking at the key
    }
    m_list->SetItemState(to, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(to);
}

wxString GloveListPanel::DeviceTipOf(long row) const {
    if (row < 0 || row >= m_list->GetItemCount() || !m_project)
        return wxString();
    const long id = static_cast<long>(m_list->GetItemData(row));
    for (size_t i = 0; i < m_project->m_gloves.GetCount(); ++i) {
        const DataGlove& g = m_project->m_gloves.Item(i);
        if (g.id == id)
            return wxString::FromUTF8(
                DescribePort(g.comport, DiscoverSerialDevices(m_deviceRoots), m_deviceRoots));
    }
    return wxString();
}

wxString GloveListPanel::PortNoteOf(long row) const {
    return row >= 0 && row < static_cast<long>(m_portNotes.size()) ? m_portNotes[row] : wxString();
}

void GloveListPanel::MarkSharedPorts() {
    m_portNotes.clear();
    if (!m_project)
        return;
    const std::vector<mgmt_layout::PortUser> gloves = PortUsersOf(m_project);
    // Only the project's rows, which come first, have ports; a replay's or a stopping glove's
    // row stays as it is.
    const std::vector<std::string> notes = mgmt_layout::SharedPortNotes(gloves);
    const long rows = std::min<long>(m_list->GetItemCount(), static_cast<long>(gloves.size()));
    for (long row = 0; row < rows; ++row) {
        if (m_list->GetItemData(row) != static_cast<wxUIntPtr>(gloves[row].id))
            break; // not the project's order: no row is marked rather than a wrong one
        m_portNotes.push_back(wxString::FromUTF8(notes[row]));
        if (!notes[row].empty())
            m_list->SetItemBackgroundColour(row, kSharedPortColour);
    }
}

void GloveListPanel::OnListMotion(wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    const long row = m_list->HitTest(event.GetPosition(), flags);
    if (row != m_tipRow) {
        m_tipRow = row;
        // Looked up when the pointer reaches the row, so "present" means present now.
        m_deviceTip = row >= 0 ? DeviceTipOf(row) : wxString();
    }
    // The link's figures change while the pointer rests, so they are asked for on every move.
    wxString tip = row >= 0 && m_rowStatusTip ? m_rowStatusTip(row) : wxString();
    if (!m_deviceTip.empty())
        tip += (tip.empty() ? "" : "\n") + m_deviceTip;
    const wxString note = PortNoteOf(row);
    if (!note.empty())
        tip += (tip.empty() ? "" : "\n") + note;
    wxWindow* rows = RowWindow(m_list);
    if (rows->GetToolTipText() == tip)
        return;
    if (tip.empty())
        rows->UnsetToolTip();
    else
        rows->SetToolTip(tip);
}

GloveListPanel::~GloveListPanel() {
    SetSession(nullptr);
}

void GloveListPanel::ShowSamplingState(bool sampling) {
    m_stopButton->Enable(sampling);
    m_startButton->Enable(!sampling);
    m_selfCalButton->Enable(false);
}

std::shared_ptr<GloveLink> GloveListPanel::LinkOf(const DataGlove& glove) const {
    std::shared_ptr<GloveLink> link = m_session ? m_session->LinkOf(glove.id) : nullptr;
    return link && &link->Record() == &glove ? link : nullptr;
}

void GloveListPanel::SetSession(Session* session) {
    if (m_session)
        m_session->Unsubscribe(this);
    m_session = session;
    m_project = session ? &session->GetProject() : nullptr;
    if (m_session)
        m_session->Subscribe(this);
}

void GloveListPanel::UpdateButtons() {
    DataGlove* glove = m_project ? m_project->m_selectedGlove.load() : nullptr;
    if (!glove) {
        ShowSamplingState(false);
        return;
    }
    const std::shared_ptr<GloveLink> link = LinkOf(*glove);
    if (link && link->Replay()) { // the Replay menu plays it
        ShowSamplingState(false);
        m_startButton->Enable(false);
        return;
    }
    const bool sampling = glove->sampling;
    // A run still winding down cannot be started again until it has let go.
    m_startButton->Enable(!sampling && !(link && link->Running()));
    m_stopButton->Enable(sampling);
    m_selfCalButton->Enable(sampling && CanCalibrate(link.get()));
}

void GloveListPanel::AddRows(bool linkRowsOnly) {
    if (!m_session)
        return;
    for (const SessionGlove& g : m_session->Gloves()) {
        if (linkRowsOnly && g.kind == SessionGlove::Kind::Project)
            continue;
        const DataGlove& record = *g.record;
        wxString label = RowLabel(record.label);
        if (g.kind == SessionGlove::Kind::Stopping)
            label += _(" (stopping)");
        const long row = m_list->InsertItem(m_list->GetItemCount(), label, 0);
        m_list->SetItemData(row, record.id);
        m_list->SetItem(row, 1, record.type == 0 ? _("Right") : _("Left"));
        // A replayed glove has no port: its place says what it is, where a long label cannot
        // push it out of sight.
        m_list->SetItem(row, 2,
                        g.kind == SessionGlove::Kind::Replay
                            ? _("replay")
                            : wxString::Format("%d", record.comport));
        m_list->SetItem(row, 3, wxString::Format("%d", record.id));
    }
}

void GloveListPanel::RefreshList() {
    m_list->DeleteAllItems();
    m_tipRow = -1;
    AddRows(false);
    MarkSharedPorts();
    m_selectedId = -1;
}

void GloveListPanel::ShowLinkStates() {
    // A removed glove whose thread has let go has left the session: only the rows after the
    // project's are rebuilt, so the operator's selection stays.
    const long kept = m_project ? static_cast<long>(m_project->m_gloves.GetCount()) : 0;
    if (m_session && m_list->GetItemCount() != static_cast<long>(m_session->Gloves().size())) {
        for (long row = m_list->GetItemCount() - 1; row >= kept; --row)
            m_list->DeleteItem(row);
        AddRows(true);
    }
    UpdateButtons();
}

void GloveListPanel::OnItemSelected(wxListEvent& event) {
    event.Skip();
    const int id = static_cast<int>(static_cast<long>(event.GetData()));
    // A removed glove that is still stopping cannot be selected.
    if (!m_session || !m_session->Select(id))
        return;
    m_selectedId = id;
}

void GloveListPanel::OnRemoveButton(wxCommandEvent&) {
    if (m_selectedId < 1) {
        ShowMessage(wxGetTranslation("Glove not selected"));
        return;
    }
    // The GUI thread never waits for a sampling thread: a record still in use stays with its
    // link until the thread has let go, its row showing it stopping meanwhile. A removal
    // rebuilds the list through the session.
    if (!m_session || m_session->Remove(m_selectedId) != Session::RemoveResult::Removed) {
        ShowMessage(wxGetTranslation("Cannot remove the selected glove"));
        RefreshList();
    }
}

void GloveListPanel::OnStartButton(wxCommandEvent&) {
    DataGlove* glove = m_project->m_selectedGlove;
    // The previous run may not have let go yet, or a replay plays the glove.
    if (!glove || !m_session || !m_session->CanStart(glove->id))
        return;
    glove->sampling = true;
    ShowSamplingState(true);
    wxCommandEvent evt(wxEVT_NULL, ID_START_SAMPLING);
    GetParent()->GetEventHandler()->ProcessEvent(evt);
    UpdateButtons();
}

void GloveListPanel::OnStopButton(wxCommandEvent&) {
    DataGlove* glove = m_project->m_selectedGlove;
    if (!glove)
        return;
    if (m_session)
        m_session->Stop(glove->id);
    glove->sampling = false;
    UpdateButtons();
}

void GloveListPanel::OnSelfCalibrationButton(wxCommandEvent&) {
    DataGlove* glove = m_project->m_selectedGlove;
    // A glove whose start failed (or that has stopped) has nothing to learn from: pressing the
    // button then must not throw away the ranges it has.
    if (!glove || !glove->sampling || !CanCalibrate(LinkOf(*glove).get()))
        return;
    glove->StartSelfCalibration();
}

void GloveListPanel::OnPaint(wxPaintEvent& event) {
    const wxSize client = GetClientSize();
    const mgmt_layout::GloveListBoxes b = mgmt_layout::LayOutGloveList(client.x, client.y);
    Place(m_list, b.list);
    Place(m_removeButton, b.remove);
    Place(m_startButton, b.start);
    Place(m_stopButton, b.stop);
    Place(m_selfCalButton, b.selfCal);
    const auto widths =
        mgmt_layout::GloveListColumnWidths(m_list->GetClientSize().x, m_headingWidths);
    // Setting a width, even an unchanged one, makes the list recompute its rows before it draws
    // them again; doing that on every paint would keep the rows from ever showing.
    for (int c = 0; c < 4; ++c)
        if (m_list->GetColumnWidth(c) != widths[c])
            m_list->SetColumnWidth(c, widths[c]);
    event.Skip();
}

void GloveListPanel::OnSize(wxSizeEvent&) {
    Refresh(true);
}
