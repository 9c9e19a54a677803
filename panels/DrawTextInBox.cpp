#include "DrawTextInBox.h"

#include "TextFit.h"

namespace {
wxFont BoxFont(int pointSize) {
    return wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  wxEmptyString, wxFONTENCODING_DEFAULT);
}
} // namespace

void DrawTextInBox(int left, int right, int top, int bottom, wxString text, wxDC* dc,
                   wxColour colour) {
    const int bw = right - left;
    const int bh = bottom - top;
    dc->SetFont(BoxFont(display::kMeasureFontSize));
    wxCoord tw = 0;
    wxCoord th = 0;
    dc->GetTextExtent(text, &tw, &th);
    // Tiny boxes fit to 0 or less, and wx refuses fonts below one point.
    const int size = display::UsableFontSize(display::FitFontSize(bw, bh, tw, th));
    dc->SetFont(BoxFont(size));
    dc->SetTextForeground(colour);
    dc->GetTextExtent(text, &tw, &th);
    const display::PixelPoint at = display::CentredTextOrigin({left, right, top, bottom}, tw, th);
    dc->DrawText(text, at.x, at.y);
}

const wxFont& TextFits::FontOf(int pointSize) {
    auto it = m_fonts.find(pointSize);
    if (it == m_fonts.end())
        it = m_fonts.emplace(pointSize, BoxFont(pointSize)).first;
    return it->second;
}

const TextFits::Fit& TextFits::FitOf(int bw, int bh, const wxString& text, wxDC& dc) {
    std::string key = std::to_string(bw) + 'x' + std::to_string(bh) + ':';
    const std::size_t head = key.size();
    for (const wxUniChar c : text) {
        if (!c.IsAscii()) { // rare: captions in other languages
            key.resize(head);
            key += text.utf8_str().data();
            break;
        }
        key += static_cast<char>(c.GetValue());
    }
    auto it = m_fits.find(key);
    if (it != m_fits.end())
        return it->second;
    if (m_fits.size() >= kMaxFits)
        m_fits.clear();
    dc.SetFont(FontOf(display::kMeasureFontSize));
    wxCoord tw = 0;
    wxCoord th = 0;
    dc.GetTextExtent(text, &tw, &th);
    const int size = display::UsableFontSize(display::FitFontSize(bw, bh, tw, th));
    dc.SetFont(FontOf(size));
    dc.GetTextExtent(text, &tw, &th);
    return m_fits.emplace(std::move(key), Fit{size, wxSize(tw, th)}).first->second;
}

wxSize TextFits::Extent(int bw, int bh, const wxString& text, wxDC& dc) {
    return FitOf(bw, bh, text, dc).extent;
}

void TextFits::Draw(int left, int right, int top, int bottom, const wxString& text, wxDC& dc,
                    const wxColour& colour) {
    const Fit& fit = FitOf(right - left, bottom - top, text, dc);
    dc.SetFont(FontOf(fit.size));
    dc.SetTextForeground(colour);
    const display::PixelPoint at =
        display::CentredTextOrigin({left, right, top, bottom}, fit.extent.x, fit.extent.y);
    dc.DrawText(text, at.x, at.y);
}
