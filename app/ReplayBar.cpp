/*
 * Shows where a replay stands and turns the operator's actions into callbacks. The owner calls
 * Show again and again with the current position, while the slider and the buttons call onSeek,
 * onPause and onRestart if these are set. The dragging flag joins the two directions: while the
 * thumb is held, Show leaves the slider alone and no seek goes out until the release.
 */
#include "ReplayBar.h"

#include "SessionText.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

ReplayBar::ReplayBar(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_file = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_ELLIPSIZE_MIDDLE);
    m_slider = new wxSlider(this, wxID_ANY, 0, 0, kSteps);
    m_position = new wxStaticText(this, wxID_ANY, wxString());
    m_pause = new wxButton(this, wxID_ANY, _("Pause"));
    m_restart = new wxButton(this, wxID_ANY, _("Restart"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_pause, 1, wxRIGHT, 4);
    buttons->Add(m_restart, 1);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_file, 0, wxEXPAND | wxALL, 6);
    top->Add(m_slider, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    top->Add(m_position, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizer(top);
    m_slider->Bind(wxEVT_SCROLL_THUMBTRACK, &ReplayBar::OnScroll, this);
    m_slider->Bind(wxEVT_SCROLL_THUMBRELEASE, &ReplayBar::OnScroll, this);
    m_slider->Bind(wxEVT_SCROLL_CHANGED, &ReplayBar::OnScroll, this);
    // Moves that come without a thumb drag seek at once; during a drag this event is ignored and
    // OnScroll seeks at the release.
    m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        if (!m_dragging)
            Seek();
    });
    m_pause->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onPause)
            onPause();
    });
    m_restart->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onRestart)
            onRestart();
    });
}

void ReplayBar::Show(const wxString& file, int64_t positionUs, int64_t durationUs, bool playing,
                     bool finished) {
    if (m_file->GetLabel() != file)
        m_file->SetLabel(file);
    const wxString where = ReplayPosition(positionUs, durationUs);
    const wxString label = finished ? where + " " + _("(ended)") : where;
    if (m_position->GetLabel() != label)
        m_position->SetLabel(label);
    const wxString pause = playing && !finished ? _("Pause") : _("Play");
    if (m_pause->GetLabel() != pause)
        m_pause->SetLabel(pause);
    // The texts above are updated even during a drag. A duration of zero or less also stops here,
    // since the next step divides by it.
    if (m_dragging || durationUs <= 0)
        return;
    // The product is made in 64 bits and the quotient rounds down: 30 s of 120 s gives 30,000,000
    // * 1000 / 120,000,000 = 250.
    const int value = static_cast<int>(positionUs * kSteps / durationUs);
    if (m_slider->GetValue() != value)
        m_slider->SetValue(value);
}

void ReplayBar::OnScroll(wxScrollEvent& event) {
    event.Skip();
    if (event.GetEventType() == wxEVT_SCROLL_THUMBTRACK) {
        m_dragging = true; // where the thumb is, not where the replay was, until it is let go
        return;
    }
    m_dragging = false;
    Seek();
}

void ReplayBar::Seek() {
    if (onSeek)
        onSeek(static_cast<double>(m_slider->GetValue()) / kSteps);
}
