/*
 * Fades colours for values that are no longer live and paints the framed band that says why,
 * keeping no state between calls.
 */
#include "StaleOverlay.h"

#include "DrawTextInBox.h"

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/translation.h>

const wxColour kReasonColour(255, 190, 0);
const wxColour kReplayColour(185, 135, 255);

// Only red, green and blue go through Dimmed, so a dimmed colour comes back opaque while an
// undimmed one keeps its alpha.
wxColour Shade(const wxColour& colour, bool dimmed, const wxColour& background) {
    if (!dimmed)
        return colour;
    const display::Rgb8 d =
        display::Dimmed({colour.Red(), colour.Green(), colour.Blue()},
                        {background.Red(), background.Green(), background.Blue()});
    return wxColour(static_cast<unsigned char>(d.r), static_cast<unsigned char>(d.g),
                    static_cast<unsigned char>(d.b));
}

void DrawReasonBand(wxDC& dc, const display::TextBox& band, const std::string& reason) {
    dc.SetPen(wxPen(kReasonColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxColour(25, 25, 25), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(band.left, band.top, band.right - band.left, band.bottom - band.top);
    // A margin inside the outline so the text never touches it.
    const int mx = (band.right - band.left) / 20;
    // Both margins scale with the band: 200 by 30 pixels gives 10 at each side and 5 above and
    // below.
    const int my = (band.bottom - band.top) / 6;
    DrawTextInBox(band.left + mx, band.right - mx, band.top + my, band.bottom - my,
                  wxGetTranslation(wxString::FromUTF8(reason)), &dc, kReasonColour);
}
