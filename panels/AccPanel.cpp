#include "AccPanel.h"

#include "AccLayout.h"
#include "DrawTextInBox.h"
#include "Offscreen.h"
#include "Project.h"
#include "StaleOverlay.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/translation.h>

wxBEGIN_EVENT_TABLE(AccPanel, wxPanel) EVT_PAINT(AccPanel::OnPaint) EVT_SIZE(AccPanel::OnSize)
    wxEND_EVENT_TABLE()

        AccPanel::AccPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& /*name*/)
    : wxPanel(parent, id, pos, size, style, "accpanel"),
      m_gaugeDiameter(display::kInitialGaugeDiameter) {
    SetForegroundColour(wxColour(255, 255, 255));
    SetBackgroundColour(wxColour(0, 0, 0));
}

AccPanel::~AccPanel() = default;

void AccPanel::RefreshDisplay() {
    Refresh(false);
}

void AccPanel::SetStatus(const display::ShownStatus& status) {
    if (status.reason == m_reason)
        return;
    m_reason = status.reason;
    Refresh(false);
}

void AccPanel::OnSize(wxSizeEvent& /*event*/) {
    const wxSize size = GetClientSize();
    m_gaugeDiameter = display::GaugeDiameter(size.x, size.y);
    Refresh(false);
}

void AccPanel::OnPaint(wxPaintEvent& event) {
    const wxSize size = GetClientSize();
    wxPaintDC dc(this);
    PaintBuffered(dc, size.x, size.y);
    event.Skip();
}

void AccPanel::PaintBuffered(wxDC& target, int w, int h) {
    PaintOffscreen(target, w, h, [&](wxDC& memDC) { Draw(memDC, w, h); });
}

void AccPanel::Draw(wxDC& dc, int w, int h) {
    const display::AccLayout l = display::ComputeAccLayout(w, h, m_gaugeDiameter);
    DataGlove* glove = m_project ? m_project->m_selectedGlove.load() : nullptr;
    const wxColour grey(70, 70, 70);
    // Old values keep their picture, drawn faint, with the reason across it.
    const bool dimmed = glove && !m_reason.empty();
    const wxBrush background(grey, wxBRUSHSTYLE_SOLID);
    const wxPen outline(Shade(wxColour(130, 130, 130), dimmed, grey), 1, wxPENSTYLE_SOLID);
    const wxPen grid(Shade(wxColour(120, 120, 120), dimmed, grey), 1, wxPENSTYLE_SOLID);
    const wxColour white = Shade(wxColour(255, 255, 255), dimmed, grey);
    const wxColour green = Shade(wxColour(0, 255, 0), dimmed, grey);
    const auto text = [&](const display::TextBox& b, const wxString& s) {
        DrawTextInBox(b.left, b.right, b.top, b.bottom, s, &dc, white);
    };

    dc.SetBrush(background);
    dc.SetPen(outline);
    dc.DrawRectangle(0, 0, w, h);
    text(l.rollCaption, wxGetTranslation("Roll"));
    text(l.pitchCaption, wxGetTranslation("Pitch"));
    dc.DrawCircle(l.rollX, l.cy, l.r);
    dc.DrawCircle(l.pitchX, l.cy, l.r);

    dc.SetPen(grid);
    for (const int cx : {l.rollX, l.pitchX}) {
        dc.DrawLine(cx, l.cy - l.r, cx, l.cy + l.r);
        dc.DrawLine(cx - l.r, l.cy, cx + l.r, l.cy);
    }
    const wxString axisCaptions[display::kAccAxes] = {wxGetTranslation("Acceleration X"),
                                                      wxGetTranslation("Acceleration Y"),
                                                      wxGetTranslation("Acceleration Z")};
    for (int axis = 0; axis < display::kAccAxes; ++axis) {
        text(l.axisCaption[axis], axisCaptions[axis]);
        const display::PixelRect f = l.axisFrame[axis];
        dc.DrawRectangle(f.x, f.y, f.width, f.height);
    }

    if (!glove)
        return;
    // One short copy under the glove's lock: needles, bars and numbers show the same sample.
    const GloveValues values = glove->Snapshot();

    dc.SetPen(wxPen(green, 2, wxPENSTYLE_SOLID));
    const auto drawNeedle = [&](int cx, float angle) {
        const display::PixelLine n = display::Needle(cx, l.cy, l.r, angle);
        dc.DrawLine(n.from.x, n.from.y, n.to.x, n.to.y);
    };
    drawNeedle(l.rollX, values.roll);
    drawNeedle(l.pitchX, values.pitch);

    const auto number = [](float v) { return wxString::Format("%3.2f", static_cast<double>(v)); };
    text(l.rollValue, number(values.roll));
    text(l.pitchValue, number(values.pitch));
    for (int axis = 0; axis < display::kAccAxes; ++axis)
        text(l.axisValue[axis], number(values.acc[axis]));

    // The needle pen stays selected: the bars get a 2-pixel green outline.
    dc.SetBrush(wxBrush(green, wxBRUSHSTYLE_SOLID));
    for (int axis = 0; axis < display::kAccAxes; ++axis) {
        const display::PixelRect b = display::AxisBar(l, axis, values.acc[axis]);
        dc.DrawRectangle(b.x, b.y, b.width, b.height);
    }
    if (dimmed)
        DrawReasonBand(dc, display::ReasonBand(w, h), m_reason);
}
