#include "GloveListPanel.h"

#include "CommandIds.h"
#include "GloveListLayout.h"
#include "Messages.h"
#include "Project.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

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
// A label from a file may be megabytes long; a row shows its start, which is all that fits.
wxString RowLabel(const wxString& label) {
    return label.length() <= kMaxLabelLength ? label
                                             : label.Left(kMaxLabelLength) + wxString("...");
}

wxButton* MakeButton(wxWindow* parent, int id, const wxString& label) {
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                        "button");
}

// Positions above the panel (y < 0 on a low panel) are meant literally, not as "keep".
void Place(wxWindow* w, const mgmt_layout::Box& b) {
    w->SetSize(b.x, b.y, b.width, b.height, wxSIZE_ALLOW_MINUS_ONE);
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

    m_removeButton = MakeButton(this, ID_REMOVE_GLOVE_BUTTON, _("Remove Data Glove"));
    m_startButton = MakeButton(this, ID_START_SAMPLING_BUTTON, _("Start Sampling"));
    m_stopButton = MakeButton(this, ID_STOP_SAMPLING_BUTTON, _("Stop Sampling"));
    m_selfCalButton = MakeButton(this, ID_SELF_CALIBRATION_BUTTON, _("Self Calibration"));

    m_selectedId = -1;
    ShowSamplingState(false);
}

GloveListPanel::~GloveListPanel() = default;

void GloveListPanel::ShowSamplingState(bool sampling) {
    m_stopButton->Enable(sampling);
    m_startButton->Enable(!sampling);
    m_selfCalButton->Enable(sampling);
}

void GloveListPanel::RefreshList() {
    const size_t count = m_project->m_gloves.GetCount();
    m_list->DeleteAllItems();
    for (size_t i = 0; i < count; ++i) {
        const DataGlove& g = m_project->m_gloves.Item(i);
        const long row = m_list->InsertItem(static_cast<long>(i), RowLabel(g.label), 0);
        m_list->SetItemData(row, g.id);
        m_list->SetItem(row, 1, g.type == 0 ? _("Right") : _("Left"));
        m_list->SetItem(row, 2, wxString::Format("%d", g.comport));
        m_list->SetItem(row, 3, wxString::Format("%d", g.id));
    }
    m_selectedId = -1;
}

void GloveListPanel::OnItemSelected(wxListEvent& event) {
    const int id = static_cast<int>(static_cast<long>(event.GetData()));
    DataGlove* glove = m_project->FindGlove(id);
    if (!glove)
        return;
    m_selectedId = id;
    m_project->m_selectedGlove = glove;
    ShowSamplingState(glove->sampling);
}

void GloveListPanel::WaitUntilUnused(DataGlove& glove) {
    if (glove.users == 0)
        return;
    // The thread notices the cleared flag before its next packet, so this lasts at most one
    // packet attempt. Nothing is dispatched meanwhile: no handler may run against the record.
    glove.sampling = false;
    wxBusyCursor busy;
    while (glove.users > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

void GloveListPanel::OnRemoveButton(wxCommandEvent&) {
    if (m_selectedId < 1) {
        ShowMessage(wxGetTranslation("Glove not selected"));
        return;
    }
    DataGlove* glove = m_project->FindGlove(m_selectedId);
    const bool wasSelected = glove && glove == m_project->m_selectedGlove.load();
    if (glove)
        WaitUntilUnused(*glove);
    if (!m_project->RemoveGlove(m_selectedId))
        ShowMessage(wxGetTranslation("Cannot remove the selected glove"));
    else if (wasSelected)
        ShowSamplingState(false);
    RefreshList();
}

void GloveListPanel::OnStartButton(wxCommandEvent&) {
    DataGlove* glove = m_project->m_selectedGlove;
    if (!glove)
        return;
    glove->sampling = true;
    ShowSamplingState(true);
    wxCommandEvent evt(wxEVT_NULL, ID_START_SAMPLING);
    GetParent()->GetEventHandler()->ProcessEvent(evt);
}

void GloveListPanel::OnStopButton(wxCommandEvent&) {
    DataGlove* glove = m_project->m_selectedGlove;
    if (!glove)
        return;
    glove->sampling = false;
    ShowSamplingState(false);
}

void GloveListPanel::OnSelfCalibrationButton(wxCommandEvent&) {
    DataGlove* glove = m_project->m_selectedGlove;
    if (!glove)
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
    const auto widths = mgmt_layout::GloveListColumnWidths(m_list->GetClientSize().x);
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
