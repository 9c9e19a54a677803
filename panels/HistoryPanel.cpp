#include "HistoryPanel.h"

#include "HistoryCanvas.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>
#include <wx/translation.h>

namespace {
// Index into kWindows. The constructor only selects this entry and does not call SetWindowNs, so
// it must agree with the canvas's own default window.
constexpr int kDefaultWindowIndex = 2; // 10 s
}

HistoryPanel::HistoryPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(400, 300), wxTAB_TRAVERSAL, "historypanel") {
    SetBackgroundColour(wxColour(70, 70, 70));
    SetForegroundColour(wxColour(255, 255, 255));
    m_window = new wxChoice(this, wxID_ANY);
    for (const int s : kWindows)
        m_window->Append(wxString::Format(_("%d s"), s));
    m_window->SetSelection(kDefaultWindowIndex);
    // As narrow as their labels: the pane is about 240 pixels wide at the first size.
    m_pause = new wxToggleButton(this, wxID_ANY, _("Pause"), wxDefaultPosition, wxDefaultSize,
                                 wxBU_EXACTFIT);
    m_fit = new wxToggleButton(this, wxID_ANY, _("Fit"), wxDefaultPosition, wxDefaultSize,
                               wxBU_EXACTFIT);
    m_fit->SetToolTip(_("Fit each chart's scale to the traces it shows (click a legend entry to "
                        "hide or show its trace)"));
    m_canvas = new HistoryCanvas(this);

    auto* controls = new wxBoxSizer(wxHORIZONTAL);
    // The window choice says its own meaning ("10 s"), in its tooltip too: the pane is
    // narrow, and the row must hold Pause and Fit as well.
    m_window->SetToolTip(_("Window: how far back the charts reach"));
    controls->Add(m_window, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    controls->Add(m_pause, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    controls->Add(m_fit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(controls, 0, wxALL, 2);
    column->Add(m_canvas, 1, wxEXPAND);
    SetSizer(column);

    m_window->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { SelectWindow(e.GetSelection()); });
    m_pause->Bind(wxEVT_TOGGLEBUTTON,
                  [this](wxCommandEvent& e) { m_canvas->SetPaused(e.IsChecked()); });
    m_fit->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { m_canvas->SetFit(e.IsChecked()); });
    Bind(wxEVT_CHAR_HOOK, &HistoryPanel::OnCharHook, this);
}

void HistoryPanel::ShowTrace(const history::TraceHistory* trace, int handType) {
    m_canvas->SetTrace(trace, handType);
}

const history::TraceHistory* HistoryPanel::Trace() const {
    return m_canvas->Trace();
}

void HistoryPanel::RefreshDisplay() {
    m_canvas->RefreshDisplay();
}

void HistoryPanel::SelectWindow(int index) {
    // Also turns away the -1 that a choice reports for no selection.
    if (index < 0 || index >= static_cast<int>(std::size(kWindows)))
        return;
    // Keeps the choice in step when the call did not come from it; this raises no new choice
    // event.
    m_window->SetSelection(index);
    m_canvas->SetWindowNs(kWindows[index] * history::kSecondNs);
}

void HistoryPanel::TogglePause() {
    m_pause->SetValue(!m_pause->GetValue());
    m_canvas->SetPaused(m_pause->GetValue());
}

void HistoryPanel::OnCharHook(wxKeyEvent& event) {
    // Space pauses wherever the focus is inside the pane, the button included (which would
    // otherwise toggle itself as well); the window choice keeps its own keys.
    if (event.GetKeyCode() == WXK_SPACE && FindFocus() != m_window) {
        // Returning without Skip keeps the key from the focused control.
        TogglePause();
        return;
    }
    event.Skip();
}
