#include "FingerPanel.h"

#include "DrawTextInBox.h"
#include "FingerLayout.h"
#include "Offscreen.h"
#include "Project.h"
#include "StaleOverlay.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/translation.h>

wxBEGIN_EVENT_TABLE(FingerPanel, wxPanel) EVT_PAINT(FingerPanel::OnPaint)
    EVT_SIZE(FingerPanel::OnSize) wxEND_EVENT_TABLE()

        FingerPanel::FingerPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& /*name*/)
    : wxPanel(parent, id, pos, size, style, "addutentedlg") {
    SetForegroundColour(wxColour(255, 255, 255));
    SetBackgroundColour(wxColour(70, 70, 70));
}

const wxColour kRangeColour(0, 200, 255);

FingerPanel::~FingerPanel() = default;

void FingerPanel::RefreshDisplay() {
    if (m_project && m_project->m_selectedGlove.load())
        Refresh(false);
}

void FingerPanel::SetStatus(const display::ShownStatus& status) {
    if (status.header == m_status.header && status.reason == m_status.reason)
        return;
    m_status = status;
    Refresh(false);
}

void FingerPanel::OnSize(wxSizeEvent& /*event*/) {
    Refresh(false);
}

void FingerPanel::OnPaint(wxPaintEvent& event) {
    const wxSize size = GetClientSize();
    wxPaintDC dc(this);
    PaintBuffered(dc, size.x, size.y);
    event.Skip();
}

void FingerPanel::PaintBuffered(wxDC& target, int w, int h) {
    PaintOffscreen(target, w, h, [&](wxDC& memDC) { Draw(memDC, w, h); });
}

void FingerPanel::Draw(wxDC& dc, int w, int h) {
    DataGlove* glove = m_project ? m_project->m_selectedGlove.load() : nullptr;
    const wxColour grey(70, 70, 70);
    // Old values keep their picture, drawn faint, with the reason across it.
    const bool dimmed = glove && !m_status.reason.empty();
    const wxColour white = Shade(wxColour(255, 255, 255), dimmed, grey);
    const wxColour green = Shade(wxColour(0, 255, 0), dimmed, grey);

    // The black outline is the memory context's initial pen, set here so any dc draws alike.
    dc.SetPen(wxPen(Shade(wxColour(0, 0, 0), dimmed, grey), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, w, h);

    const int type = glove ? glove->type : 0;
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const wxString caption = wxGetTranslation(
            wxString::FromUTF8(display::FingerCaption(col, glove != nullptr, type)));
        const display::TextBox b = display::FingerCaptionBox(col, w, h);
        DrawTextInBox(b.left, b.right, b.top, b.bottom, caption, &dc, white);
    }

    dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(white, 1, wxPENSTYLE_SOLID));
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::PixelRect r = display::FingerFrame(col, w, h);
        dc.DrawRectangle(r.x, r.y, r.width, r.height);
    }

    if (!glove)
        return;
    // One short copy under the glove's lock: bars and numbers show the same sample.
    const GloveValues values = glove->Snapshot();

    dc.SetBrush(wxBrush(green, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(white, 1, wxPENSTYLE_SOLID));
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::PixelRect r = display::FingerBar(col, values.percent[col], w, h);
        dc.DrawRectangle(r.x, r.y, r.width, r.height);
    }
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::TextBox b = display::FingerValueBox(col, w, h);
        DrawTextInBox(b.left, b.right, b.top, b.bottom,
                      wxString::Format("%3.2f", static_cast<double>(values.percent[col])), &dc,
                      white);
    }
    // While the glove learns its ranges, each finger shows how far it has been moved so far.
    if (values.selfcalib)
        DrawRangeBrackets(dc, values, w, h, Shade(kRangeColour, dimmed, grey));
    if (!m_status.header.empty()) {
        const display::TextBox b = display::HeaderBox(w, h);
        DrawTextInBox(b.left, b.right, b.top, b.bottom, wxString::FromUTF8(m_status.header), &dc,
                      wxColour(255, 255, 255));
    }
    if (dimmed)
        DrawReasonBand(dc, display::ReasonBand(w, h), m_status.reason);
}

void FingerPanel::DrawRangeBrackets(wxDC& dc, const GloveValues& values, int w, int h,
                                    const wxColour& colour) {
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::RangeBracket b =
            display::FingerRangeBracket(col, values.fmin[col], values.fmax[col], w, h);
        dc.DrawLine(b.spineX, b.top, b.spineX, b.bottom);
        dc.DrawLine(b.tickLeft, b.top, b.tickRight, b.top);
        dc.DrawLine(b.tickLeft, b.bottom, b.tickRight, b.bottom);
    }
}
