/*
 * Makes the two text labels laid over the hand by painting each with wx drawing calls into an
 * off-screen bitmap and copying out its RGB bytes. Both functions take a box for a w x h picture
 * from display, then paint in coordinates starting at 0, while the label keeps the box's place in
 * the picture.
 */
#include "HandLabels.h"

#include "DrawTextInBox.h"
#include "StaleMark.h"
#include "StaleOverlay.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <algorithm>

namespace handview {

namespace {
constexpr int kMinHeaderPx = 16;

// Draws `paint` into a w x h image placed at (x, y) and takes its pixels.
template <typename Paint> Label Drawn(int x, int y, int w, int h, Paint paint) {
    Label label;
    if (w <= 0 || h <= 0)
        return label;
    wxBitmap bitmap(w, h, 24);
    {
        // The inner scope ends the DC, which releases the bitmap before its pixels are converted.
        wxMemoryDC dc(bitmap);
        paint(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    label.x = x;
    label.y = y;
    label.w = w;
    label.h = h;
    label.rgb.assign(image.GetData(), image.GetData() + size_t(w) * h * 3);
    return label;
}

wxColour ToColour(const Rgb& c) {
    auto byte = [](float v) {
        // Adding 0.5 rounds to nearest: 0.5 becomes 128, and values outside 0..1 end at 0 or 255.
        return static_cast<unsigned char>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f);
    };
    return wxColour(byte(c.r), byte(c.g), byte(c.b));
}
} // namespace

Label HeaderLabel(const std::string& text, int w, int h, const Rgb& background) {
    if (text.empty())
        return {};
    // With h = 120 the bottom is raised to 12 at most, since h / 10 caps it.
    display::TextBox b = display::HeaderBox(w, h);
    // The pane is often small: a line one can read, but never more than a tenth of it.
    b.bottom = std::max(b.bottom, std::min(b.top + kMinHeaderPx, h / 10));
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    const wxColour bg = ToColour(background);
    return Drawn(b.left, b.top, bw, bh, [&](wxDC& dc) {
        dc.SetPen(wxPen(bg));
        dc.SetBrush(wxBrush(bg));
        dc.DrawRectangle(0, 0, bw, bh);
        DrawTextInBox(0, bw, 0, bh, wxString::FromUTF8(text), &dc, wxColour(255, 255, 255));
    });
}

Label ReasonLabel(const std::string& reason, int w, int h) {
    if (reason.empty())
        return {};
    const display::TextBox b = display::ReasonBand(w, h);
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    return Drawn(b.left, b.top, bw, bh, [&](wxDC& dc) {
        DrawReasonBand(dc, display::TextBox{0, bw, 0, bh}, reason);
    });
}

} // namespace handview
