#include "DrawTextInBox.h"

#include "TextFit.h"

#include <wx/graphics.h>

#include <algorithm>

namespace {
wxFont BoxFont(int pointSize) {
    return wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  wxEmptyString, wxFONTENCODING_DEFAULT);
}
} // namespace

void DrawTextInBox(int left, int right, int top, int bottom, wxString text, wxDC* dc,
                   wxColour colour) {
    DrawTextInBox(left, right, top, bottom, text, dc, colour, 0);
}

int FitSizeInBox(int bw, int bh, const wxString& text, wxDC& dc) {
    dc.SetFont(BoxFont(display::kMeasureFontSize));
    wxCoord tw = 0;
    wxCoord th = 0;
    dc.GetTextExtent(text, &tw, &th);
    // Tiny boxes fit to 0 or less, and wx refuses fonts below one point.
    return display::UsableFontSize(display::FitFontSize(bw, bh, tw, th));
}

void DrawTextInBox(int left, int right, int top, int bottom, wxString text, wxDC* dc,
                   wxColour colour, int maxSize) {
    int size = FitSizeInBox(right - left, bottom - top, text, *dc);
    if (maxSize > 0)
        size = std::min(size, maxSize);
    dc->SetFont(BoxFont(size));
    dc->SetTextForeground(colour);
    wxCoord tw = 0;
    wxCoord th = 0;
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

namespace {
bool IsDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

// "WxH:text", the digits all '0' when `shape`.
std::string FitKey(int bw, int bh, const wxString& text, bool shape) {
    std::string key = std::to_string(bw) + 'x' + std::to_string(bh) + ':';
    const std::size_t head = key.size();
    for (const wxUniChar c : text) {
        if (!c.IsAscii()) { // a unit sign, or captions in other languages
            key.resize(head);
            key += text.utf8_str().data();
            // UTF-8 keeps ASCII digits as they are and puts no other character in their range.
            if (shape)
                for (std::size_t i = head; i < key.size(); ++i)
                    if (key[i] >= '0' && key[i] <= '9')
                        key[i] = '0';
            break;
        }
        key += shape && IsDigit(c) ? '0' : static_cast<char>(c.GetValue());
    }
    return key;
}

wxSize ExtentOf(wxDC& dc, const wxString& text) {
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(text, &w, &h);
    return wxSize(w, h);
}
} // namespace

bool TextFits::DigitsAlikeBeside(int pointSize, wchar_t other, wxDC& dc) {
    const auto known = m_alike.find({pointSize, other});
    if (known != m_alike.end())
        return known->second;
    dc.SetFont(FontOf(pointSize));
    // Compared unrounded: whole pixels could hide fractions that add up over a longer text.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    const auto extent = [gc](const wxString& t) {
        wxDouble w = 0, h = 0;
        gc->GetTextExtent(t, &w, &h);
        return std::make_pair(w, h);
    };
    bool alike = gc != nullptr;
    const wxString digits = "0123456789";
    if (alike && other == 0) { // the digits alone and side by side
        const auto one = extent("0"), two = extent("00");
        for (const wxUniChar a : digits) {
            alike = alike && extent(wxString(a)) == one;
            for (const wxUniChar b : digits)
                alike = alike && extent(wxString(a) + b) == two;
        }
    } else if (alike) {
        const wxString o(other);
        const auto after = extent("0" + o), before = extent(o + "0");
        for (const wxUniChar d : digits)
            alike = alike && extent(wxString(d) + o) == after && extent(o + wxString(d)) == before;
    }
    m_alike[{pointSize, other}] = alike;
    return alike;
}

bool TextFits::DigitsAlike(int pointSize, const wxString& text, wxDC& dc) {
    if (!DigitsAlikeBeside(pointSize, 0, dc))
        return false;
    for (const wxUniChar c : text)
        if (!IsDigit(c) && !DigitsAlikeBeside(pointSize, static_cast<wchar_t>(c.GetValue()), dc))
            return false;
    return true;
}

const TextFits::Fit& TextFits::FitOf(int bw, int bh, const wxString& text, wxDC& dc, int maxSize) {
    const bool hasDigits = std::any_of(text.begin(), text.end(), IsDigit);
    // A capped fit is a fit of its own: the cap leads its key.
    const std::string cap = maxSize > 0 ? std::to_string(maxSize) + '<' : std::string();
    std::string shapeKey;
    if (hasDigits) {
        shapeKey = cap + FitKey(bw, bh, text, true);
        const auto it = m_fits.find(shapeKey);
        if (it != m_fits.end())
            return it->second;
    }
    std::string key = cap + FitKey(bw, bh, text, false);
    const auto it = m_fits.find(key);
    if (it != m_fits.end())
        return it->second;
    if (m_fits.size() >= kMaxFits)
        m_fits.clear();
    dc.SetFont(FontOf(display::kMeasureFontSize));
    wxSize measured = ExtentOf(dc, text);
    int size = display::UsableFontSize(display::FitFontSize(bw, bh, measured.x, measured.y));
    if (maxSize > 0)
        size = std::min(size, maxSize);
    dc.SetFont(FontOf(size));
    Fit fit{size, ExtentOf(dc, text), false};
    // The shape stands for every number of it only when no digit can measure otherwise.
    if (hasDigits && DigitsAlike(display::kMeasureFontSize, text, dc) &&
        DigitsAlike(size, text, dc)) {
        key = std::move(shapeKey);
        fit.byShape = true;
    }
    return m_fits.emplace(std::move(key), fit).first->second;
}

wxRect TextFits::Bounds(int left, int right, int top, int bottom, const wxString& text, wxDC& dc,
                        int maxSize) {
    const Fit& fit = FitOf(right - left, bottom - top, text, dc, maxSize);
    const display::PixelPoint at =
        display::CentredTextOrigin({left, right, top, bottom}, fit.extent.x, fit.extent.y);
    // Antialiased edges and overhanging glyphs reach a little past the logical extent.
    const int margin = 3 + fit.size / 4;
    return wxRect(at.x - margin, at.y - margin, fit.extent.x + 2 * margin,
                  fit.extent.y + 2 * margin);
}

void TextFits::Draw(int left, int right, int top, int bottom, const wxString& text, wxDC& dc,
                    const wxColour& colour, int maxSize) {
    const Fit& fit = FitOf(right - left, bottom - top, text, dc, maxSize);
    const display::PixelPoint at =
        display::CentredTextOrigin({left, right, top, bottom}, fit.extent.x, fit.extent.y);
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // A number is drawn from its shape's glyphs where they give the same pixels; that needs
    // neither the DC's font nor its colour, whose setting makes a new graphics font each time.
    if (gc && fit.byShape && !text.empty())
        if (auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
            cr && m_glyphs.Draw(cr, FontOf(fit.size), text.utf8_string(), at.x, at.y, colour))
            return;
    dc.SetFont(FontOf(fit.size));
    dc.SetTextForeground(colour);
    // Straight through the graphics context, which is all the DC's DrawText does besides
    // measuring the text again to track a bounding box nobody reads.
    if (gc && !text.empty())
        gc->DrawText(text, at.x, at.y);
    else
        dc.DrawText(text, at.x, at.y);
}
