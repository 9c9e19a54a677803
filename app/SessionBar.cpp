/*
 * Maps five logical fields onto the smaller set of fields the bar really has. New forms, the dot
 * or a resize lead to Relayout, which has PlanStatusBar choose a form and width per field and
 * applies the plan to the wxStatusBar. It records in m_shown which field sits at each bar
 * position; the lookups, the tooltip and the dot drawing translate through that, so it must match
 * the bar.
 */
#include "SessionBar.h"

#include "StatusLayout.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/pen.h>

namespace {
const wxColour kDot(220, 30, 30);
} // namespace

// Without wxSTB_SHOW_TIPS: the bar sets its fields' tips itself, which that style forbids.
SessionBar::SessionBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SHOW_TIPS) {
    SetFieldsCount(1);
    Bind(wxEVT_SIZE, &SessionBar::OnSize, this);
    Bind(wxEVT_MOTION, &SessionBar::OnMotion, this);
    Relayout();
}

int SessionBar::DotSize() const {
    return GetCharHeight() * 2 / 3;
}

void SessionBar::SetForms(int field, const std::vector<wxString>& forms, const wxString& tip) {
    if (field < 0 || field >= kFields)
        return;
    if (m_forms[field] == forms && m_tips[field] == tip)
        return;
    m_forms[field] = forms;
    m_tips[field] = tip;
    Relayout();
}

wxString SessionBar::FullText(int field) const {
    return field >= 0 && field < kFields && !m_forms[field].empty() ? m_forms[field].front()
                                                                    : wxString();
}

wxString SessionBar::TipOf(int field) const {
    if (field < 0 || field >= kFields)
        return wxString();
    return m_tips[field].empty() ? FullText(field) : m_tips[field];
}

// m_dot is set before Relayout, which reads it to reserve room. The refresh comes last so that it
// covers the field's new rectangle.
void SessionBar::SetRecordingDot(bool on) {
    if (on == m_dot)
        return;
    m_dot = on;
    Relayout();
    wxRect r;
    if (FieldRect(kRecording, r))
        Refresh(true, &r);
}

void SessionBar::Relayout() {
    std::vector<std::string> forms[kFields];
    for (int i = 0; i < kFields; ++i)
        for (const wxString& f : m_forms[i])
            forms[i].push_back(f.utf8_string());
    // The dot needs its diameter plus 4 pixels, the same amount by which DrawFieldText shifts the
    // text. The bar's height serves as the width of the size grip.
    const std::vector<StatusFieldForms> fields =
        SessionBarFields(forms, m_dot ? DotSize() + 4 : 0, GetSize().y);
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const StatusPlan plan =
        PlanStatusBar(fields, GetClientSize().x, kSessionPadding, [&dc](const std::string& text) {
            return dc.GetTextExtent(wxString::FromUTF8(text)).x;
        });
    std::vector<int> shown, widths;
    for (int i = 0; i < kFields; ++i)
        if (plan.form[i] >= 0) {
            shown.push_back(i);
            widths.push_back(plan.widths[i]);
        }
    // A width of -1 makes the field variable, so it fills the bar; its form is -1, so the loop
    // below gives it an empty text.
    if (shown.empty()) { // the bar keeps one empty field
        shown.push_back(kGlove);
        widths.push_back(-1);
    }
    // wxStatusBar expects as many widths as it has fields, so the count changes first.
    if (shown.size() != m_shown.size())
        SetFieldsCount(static_cast<int>(shown.size()));
    if (shown != m_shown || widths != m_widths) {
        m_shown = shown;
        m_widths = widths;
        SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    }
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const int i = shown[k];
        const wxString text = plan.form[i] >= 0 ? m_forms[i][plan.form[i]] : wxString();
        if (GetStatusText(static_cast<int>(k)) != text)
            SetStatusText(text, static_cast<int>(k));
    }
}

wxString SessionBar::Shown(int field) const {
    for (std::size_t k = 0; k < m_shown.size(); ++k)
        if (m_shown[k] == field)
            return GetStatusText(static_cast<int>(k));
    return wxString();
}

// The check for forms leaves out the empty field Relayout keeps when nothing is shown: it is on
// the bar but counts as hidden.
bool SessionBar::FieldRect(int field, wxRect& rect) const {
    for (std::size_t k = 0; k < m_shown.size(); ++k)
        if (m_shown[k] == field && !m_forms[field].empty())
            return GetFieldRect(static_cast<int>(k), rect);
    return false;
}

// Widths are set in pixels, so a new size needs a new plan; Skip lets the base class handle the
// event too.
void SessionBar::OnSize(wxSizeEvent& event) {
    Relayout();
    event.Skip();
}

void SessionBar::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const int at = GetFieldFromPoint(event.GetPosition());
    const int field = at >= 0 && at < static_cast<int>(m_shown.size()) ? m_shown[at] : -1;
    // The text is compared too, so a tip that changed under a resting pointer is replaced at its
    // next movement.
    if (field == m_tipField && GetToolTipText() == TipOf(field))
        return;
    m_tipField = field;
    const wxString tip = TipOf(field);
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(tip);
}

void SessionBar::DrawFieldText(wxDC& dc, const wxRect& rect, int i, int textHeight) {
    const bool recording =
        i >= 0 && i < static_cast<int>(m_shown.size()) && m_shown[i] == kRecording;
    if (!recording || !m_dot) {
        wxStatusBar::DrawFieldText(dc, rect, i, textHeight);
        return;
    }
    const int d = DotSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kDot));
    dc.DrawEllipse(rect.x + 3, rect.y + (rect.height - d) / 2, d, d);
    wxRect rest = rect;
    rest.x += d + 4;
    rest.width -= d + 4;
    wxStatusBar::DrawFieldText(dc, rest, i, textHeight);
}

SessionBar* SessionStatusBar(wxFrame* frame) {
    // The cast gives null both for a frame without a bar and for one whose bar is of another
    // class; either way a new one is made, with the frame as its parent.
    if (auto* bar = dynamic_cast<SessionBar*>(frame->GetStatusBar()))
        return bar;
    auto* bar = new SessionBar(frame);
    frame->SetStatusBar(bar);
    return bar;
}
