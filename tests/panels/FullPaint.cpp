/*
 * Paints the complete finger panel or acceleration panel onto a given wxDC in one pass, with
 * positions from the display layout functions. Each painter first covers the background and draws
 * the captions and frames, and stops there when there is no glove. Otherwise it takes one snapshot
 * of the glove and draws the live values over that base. When a reason is given for a glove, the
 * colours go through Shade as dimmed and the reason band is painted last. Nothing is remembered
 * between calls, but the DC is left with the last pen and brush selected.
 */
#include "FullPaint.h"

#include "AccLayout.h"
#include "DrawTextInBox.h"
#include "FingerLayout.h"
#include "FingerPanel.h"
#include "StaleOverlay.h"

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/translation.h>

#include <algorithm>

namespace fullpaint {

// Later drawing covers earlier drawing, so the order is part of the result: background, captions,
// frames, bars, numbers, range brackets, header, reason band.
void Finger(wxDC& dc, int w, int h, DataGlove* glove, const display::ShownStatus& status) {
    const wxColour grey(70, 70, 70);
    // A reason without a glove does not dim: the empty panel keeps its full colours, and the early
    // return below also leaves out the header and the band.
    const bool dimmed = glove && !status.reason.empty();
    const wxColour white = Shade(wxColour(255, 255, 255), dimmed, grey);
    const wxColour green = Shade(wxColour(0, 255, 0), dimmed, grey);
    dc.SetPen(wxPen(Shade(wxColour(0, 0, 0), dimmed, grey), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, w, h);
    // Type 0 is only a filler when there is no glove; FingerCaption is told separately whether one
    // exists.
    const int type = glove ? glove->type : 0;
    // The captions at the size of the one that needs the smallest; values and their unit at
    // the size "100.00" fits.
    const auto sizeIn = [&](const display::TextBox& b, const wxString& text) {
        return FitSizeInBox(b.right - b.left, b.bottom - b.top, text, dc);
    };
    // The first column seeds the minimum, because starting from 0 would keep it at 0. Sizes 14, 11
    // and 12 give 14, then 11, then 11, and every caption is drawn at 11.
    int captionSize = 0;
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const int size = sizeIn(display::FingerCaptionBox(col, w, h),
                                wxGetTranslation(wxString::FromUTF8(
                                    display::FingerCaption(col, glove != nullptr, type))));
        captionSize = col == 0 ? size : std::min(captionSize, size);
    }
    // Measured once, in the first column's box and with a fixed text, so the numbers keep their
    // size as the values change and all columns match.
    const int valueSize = sizeIn(display::FingerValueBox(0, w, h), "100.00");
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const wxString caption = wxGetTranslation(
            wxString::FromUTF8(display::FingerCaption(col, glove != nullptr, type)));
        const display::TextBox b = display::FingerCaptionBox(col, w, h);
        DrawTextInBox(b.left, b.right, b.top, b.bottom, caption, &dc, white, captionSize);
        const display::TextBox u = display::FingerUnitBox(col, w, h);
        DrawTextInBox(u.left, u.right, u.top, u.bottom, "%", &dc, white, valueSize);
    }
    // The frames are filled with the background grey, so they have to come before the bars, which
    // they would otherwise cover.
    dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(white, 1, wxPENSTYLE_SOLID));
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::PixelRect r = display::FingerFrame(col, w, h);
        dc.DrawRectangle(r.x, r.y, r.width, r.height);
    }
    if (!glove)
        return;
    // Bars, numbers and brackets all read this one snapshot, so a number agrees with its bar even
    // if the glove's values change during the painting.
    const GloveValues values = glove->Snapshot();
    dc.SetBrush(wxBrush(green, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(white, 1, wxPENSTYLE_SOLID));
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::PixelRect r = display::FingerBar(col, values.percent[col], w, h);
        dc.DrawRectangle(r.x, r.y, r.width, r.height);
    }
    for (int col = 0; col < display::kFingerColumns; ++col) {
        const display::TextBox b = display::FingerValueBox(col, w, h);
        // The 3 in the format is a minimum width and the 2 fixes the decimals: 7.5 becomes "7.50"
        // and 100 becomes "100.00", the text the size was fitted to.
        DrawTextInBox(b.left, b.right, b.top, b.bottom,
                      wxString::Format("%3.2f", static_cast<double>(values.percent[col])), &dc,
                      white, valueSize);
    }
    // The range is drawn only while the snapshot has selfcalib set. Each bracket is a vertical
    // spine with a tick at either end, laid over the bar already painted.
    if (values.selfcalib) {
        dc.SetPen(wxPen(Shade(kRangeColour, dimmed, grey), 1, wxPENSTYLE_SOLID));
        for (int col = 0; col < display::kFingerColumns; ++col) {
            const display::RangeBracket b =
                display::FingerRangeBracket(col, values.fmin[col], values.fmax[col], w, h);
            dc.DrawLine(b.spineX, b.top, b.spineX, b.bottom);
            dc.DrawLine(b.tickLeft, b.top, b.tickRight, b.top);
            dc.DrawLine(b.tickLeft, b.bottom, b.tickRight, b.bottom);
        }
    }
    // The header stays pure white instead of going through Shade, so it does not fade with the
    // rest of a dimmed panel. No size is passed, as it shares its size with no other text.
    if (!status.header.empty()) {
        const display::TextBox b = display::HeaderBox(w, h);
        DrawTextInBox(b.left, b.right, b.top, b.bottom, wxString::FromUTF8(status.header), &dc,
                      wxColour(255, 255, 255));
    }
    // Comes last so that no bar or number is painted over the reason.
    if (dimmed)
        DrawReasonBand(dc, display::ReasonBand(w, h), status.reason);
}

// Layered like Finger, but it takes just the reason, so this panel has no header. The dial
// diameter is passed in and handed to the layout, which all the drawing below shares.
void Acc(wxDC& dc, int w, int h, DataGlove* glove, const std::string& reason, int diameter) {
    const display::AccLayout l = display::ComputeAccLayout(w, h, diameter);
    const wxColour grey(70, 70, 70);
    const bool dimmed = glove && !reason.empty();
    const wxPen outline(Shade(wxColour(130, 130, 130), dimmed, grey), 1, wxPENSTYLE_SOLID);
    const wxPen grid(Shade(wxColour(120, 120, 120), dimmed, grey), 1, wxPENSTYLE_SOLID);
    const wxColour white = Shade(wxColour(255, 255, 255), dimmed, grey);
    const wxColour green = Shade(wxColour(0, 255, 0), dimmed, grey);
    const auto text = [&](const display::TextBox& b, const wxString& s, int size) {
        DrawTextInBox(b.left, b.right, b.top, b.bottom, s, &dc, white, size);
    };
    const auto sizeIn = [&](const display::TextBox& b, const wxString& s) {
        return FitSizeInBox(b.right - b.left, b.bottom - b.top, s, dc);
    };
    // Translated once, because each caption is used twice: first to measure it, then to draw it.
    const wxString axisCaptions[display::kAccAxes] = {wxGetTranslation("Acceleration X"),
                                                      wxGetTranslation("Acceleration Y"),
                                                      wxGetTranslation("Acceleration Z")};
    // The smaller size fits both boxes: if "Roll" could be 16 and "Pitch" 13, both are drawn at 13
    // and the dials look alike.
    const int dialCaption = std::min(sizeIn(l.rollCaption, wxGetTranslation("Roll")),
                                     sizeIn(l.pitchCaption, wxGetTranslation("Pitch")));
    const int axisCaption = std::min({sizeIn(l.axisCaption[0], axisCaptions[0]),
                                      sizeIn(l.axisCaption[1], axisCaptions[1]),
                                      sizeIn(l.axisCaption[2], axisCaptions[2])});
    // Fitted to a long reading with sign, three digits and degree sign, not to the current angle,
    // so the text does not change size as the hand turns. The two escaped bytes are the degree
    // sign in UTF-8.
    const int dialValue = sizeIn(l.rollValue, wxString::FromUTF8("-180.00\xC2\xB0"));
    const int axisValue = sizeIn(l.axisValue[0], "-0.00");
    dc.SetBrush(wxBrush(grey, wxBRUSHSTYLE_SOLID));
    dc.SetPen(outline);
    dc.DrawRectangle(0, 0, w, h);
    text(l.rollCaption, wxGetTranslation("Roll"), dialCaption);
    text(l.pitchCaption, wxGetTranslation("Pitch"), dialCaption);
    // DrawCircle also fills with the selected grey brush, so the cross lines must follow the
    // circles to remain visible.
    dc.DrawCircle(l.rollX, l.cy, l.r);
    dc.DrawCircle(l.pitchX, l.cy, l.r);
    dc.SetPen(grid);
    // One vertical and one horizontal diameter per dial: with cx 100, cy 80 and r 50 they run from
    // y 30 to 130 and from x 50 to 150.
    for (const int cx : {l.rollX, l.pitchX}) {
        dc.DrawLine(cx, l.cy - l.r, cx, l.cy + l.r);
        dc.DrawLine(cx - l.r, l.cy, cx + l.r, l.cy);
    }
    for (int axis = 0; axis < display::kAccAxes; ++axis) {
        text(l.axisCaption[axis], axisCaptions[axis], axisCaption);
        const display::PixelRect f = l.axisFrame[axis];
        // The grid pen is still selected here, so the axis frames get its colour and not that of
        // the dial outlines.
        dc.DrawRectangle(f.x, f.y, f.width, f.height);
        text(l.axisUnit[axis], "g", axisValue);
    }
    text(l.unitCaption, wxGetTranslation("dyn. acc. (g)"), axisCaption);
    if (!glove)
        return;
    // The needles, the bars and their numbers share this one snapshot, so they show the same
    // moment.
    const GloveValues values = glove->Snapshot();
    dc.SetPen(wxPen(green, 2, wxPENSTYLE_SOLID));
    // Pairs each dial's centre with its angle, so both needles go through the same code and differ
    // only in these two values.
    for (const auto& [cx, angle] : {std::pair{l.rollX, values.roll}, {l.pitchX, values.pitch}}) {
        const display::PixelLine n = display::Needle(cx, l.cy, l.r, angle);
        dc.DrawLine(n.from.x, n.from.y, n.to.x, n.to.y);
    }
    const auto number = [](float v) { return wxString::Format("%3.2f", static_cast<double>(v)); };
    const wxString degrees = wxString::FromUTF8("\xC2\xB0");
    // The sign is added after formatting, so -45.5 reads "-45.50" followed by the degree sign.
    text(l.rollValue, number(values.roll) + degrees, dialValue);
    text(l.pitchValue, number(values.pitch) + degrees, dialValue);
    for (int axis = 0; axis < display::kAccAxes; ++axis)
        text(l.axisValue[axis], number(values.acc[axis]), axisValue);
    // Only the brush changes: the needles' green pen, 2 pixels wide, also outlines these bars,
    // unlike the finger bars with their white outline.
    dc.SetBrush(wxBrush(green, wxBRUSHSTYLE_SOLID));
    for (int axis = 0; axis < display::kAccAxes; ++axis) {
        const display::PixelRect b = display::AxisBar(l, axis, values.acc[axis]);
        dc.DrawRectangle(b.x, b.y, b.width, b.height);
    }
    if (dimmed)
        DrawReasonBand(dc, display::ReasonBand(w, h), reason);
}

} // namespace fullpaint
