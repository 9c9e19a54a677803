#include "DrawTextInBox.h"

#include "TextFit.h"

#include <wx/font.h>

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
