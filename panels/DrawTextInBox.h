// Text fitted and centred in a box; shared by the live displays.
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/string.h>

// Draws `text` in `colour`, centred in the box, in the default font at the size that fits the
// box. Leaves the fitted font and the text colour selected on `dc`; pen and brush untouched.
void DrawTextInBox(int left, int right, int top, int bottom, wxString text, wxDC* dc,
                   wxColour colour);
