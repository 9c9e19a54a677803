/*
 * Paints a hand figure and five rows of name, bar and number from state that the setters store.
 * The setters record values and ask for a repaint; the picture is made when the paint event hands
 * Draw a buffered context and the current client size. Draw asks CalibrationViewOf for its
 * positions each time, so no layout is kept between paints. Readings and flat marks stay off the
 * picture until their flags are set.
 */
#include "PoseView.h"

#include "FingerLayout.h"

#include <wx/brush.h>
#include <wx/dcbuffer.h>
#include <wx/pen.h>
#include <wx/translation.h>

#include <cmath>

const wxColour PoseView::kBackground(70, 70, 70);
const wxColour PoseView::kSkin(236, 196, 164);
const wxColour PoseView::kStill(0, 200, 0);
const wxColour PoseView::kMoving(255, 170, 0);
const wxColour PoseView::kMark(0, 200, 255);

namespace {
const wxColour kOutline(120, 80, 60);
const wxColour kTrough(24, 24, 24);
const wxColour kText(255, 255, 255);
} // namespace

PoseView::PoseView(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(420, 170)) {
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops a separate background
    // erase, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(360, 150));
    Bind(wxEVT_PAINT, &PoseView::OnPaint, this);
    // All positions follow from the client size, so the whole window is repainted, not just a
    // newly exposed strip.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh(false);
        e.Skip();
    });
}

void PoseView::SetPose(display::FigurePose pose, int hand) {
    if (pose == m_pose && hand == m_hand)
        return;
    m_pose = pose;
    m_hand = hand;
    Refresh(false);
}

// The new values are stored even when no repaint follows. A step from 12.4 to 12.6 repaints, as
// the rounded count goes from 12 to 13; 12.6 to 13.2 alone does not.
void PoseView::SetReadings(const double raw[5], const bool moving[5], bool have) {
    bool changed = have != m_have;
    for (int j = 0; j < 5; ++j) {
        // Whole counts are all a bar and its number show.
        changed =
            changed || std::lround(raw[j]) != std::lround(m_raw[j]) || moving[j] != m_moving[j];
        m_raw[j] = raw[j];
        m_moving[j] = moving[j];
    }
    m_have = have;
    if (changed)
        Refresh(false);
}

void PoseView::SetFlatMarks(const double* flat) {
    m_haveFlat = flat != nullptr;
    for (int j = 0; j < 5; ++j)
        m_flat[j] = flat ? flat[j] : 0;
    Refresh(false);
}

void PoseView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    Draw(dc, size.x, size.y);
}

void PoseView::Draw(wxDC& dc, int w, int h) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    dc.DrawRectangle(0, 0, w, h);
    const display::CalibrationViewLayout l = display::CalibrationViewOf(w, h);

    const display::PixelRect& box = l.figure;
    const display::PoseFigureShape figure =
        display::PoseFigureOf(m_pose, m_hand != 0, box.width, box.height);
    dc.SetBrush(wxBrush(kSkin));
    dc.SetPen(wxPen(kOutline, 1));
    dc.DrawRoundedRectangle(box.x + figure.palm.x, box.y + figure.palm.y, figure.palm.width,
                            figure.palm.height, figure.stroke / 2.0);
    // The outline first, then the skin over it, so that fingers read as one shape each.
    for (const int pass : {0, 1}) {
        // The first pass is two pixels wider, which leaves a one-pixel rim on each side once the
        // skin covers the middle.
        wxPen pen(pass == 0 ? kOutline : kSkin, figure.stroke + (pass == 0 ? 2 : 0));
        pen.SetCap(wxCAP_ROUND);
        dc.SetPen(pen);
        for (const display::FigureFinger& f : figure.finger)
            for (std::size_t i = 1; i < f.joints.size(); ++i)
                dc.DrawLine(box.x + f.joints[i - 1].x, box.y + f.joints[i - 1].y,
                            box.x + f.joints[i].x, box.y + f.joints[i].y);
    }

    dc.SetFont(GetFont());
    dc.SetTextForeground(kText);
    for (int j = 0; j < 5; ++j) {
        const display::LiveRow& r = l.rows[j];
        const wxString name =
            wxGetTranslation(wxString::FromUTF8(display::FingerCaption(j, true, m_hand)));
        const wxSize ext = dc.GetTextExtent(name);
        dc.DrawText(name, r.name.left, (r.name.top + r.name.bottom - ext.y) / 2);
        // The figure left a finger-wide skin pen selected, which would put a thick border around
        // the first trough.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kTrough));
        dc.DrawRectangle(r.bar.x, r.bar.y, r.bar.width, r.bar.height);
        if (m_have) {
            dc.SetBrush(wxBrush(m_moving[j] ? kMoving : kStill));
            const int x = display::ReadingX(m_raw[j], r.bar);
            // The + 1 includes the pixel column at x, so a reading at the bar's left edge still
            // shows.
            dc.DrawRectangle(r.bar.x, r.bar.y, x - r.bar.x + 1, r.bar.height);
            const wxString value = wxString::Format("%ld", std::lround(m_raw[j]));
            const wxSize vext = dc.GetTextExtent(value);
            dc.DrawText(value, r.value.right - vext.x, (r.value.top + r.value.bottom - vext.y) / 2);
        }
        if (m_haveFlat) {
            const int x = display::ReadingX(m_flat[j], r.bar);
            dc.SetBrush(wxBrush(kMark));
            // Three pixels wide around x and three beyond the bar above and below; drawn last so
            // the bar cannot cover it.
            dc.DrawRectangle(x - 1, r.bar.y - 3, 3, r.bar.height + 6);
        }
    }
}
