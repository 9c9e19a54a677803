// Drawing shared by the live displays for what they add around the values: dimmed colours,
// the band saying why the values are old, and the header naming the glove.
#pragma once

#include "StaleMark.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/string.h>

// The band's text colour: amber, unlike anything the live picture draws.
extern const wxColour kReasonColour;
// Bars, needles and the header of a replayed glove: violet, unlike a live glove's green.
extern const wxColour kReplayColour;

// `colour` as drawn on `background`: unchanged when live, moved toward the background when not.
wxColour Shade(const wxColour& colour, bool dimmed, const wxColour& background);

// A dark band with the reason in amber, fitted and centred; leaves pen and brush changed.
void DrawReasonBand(wxDC& dc, const display::TextBox& band, const std::string& reason);
