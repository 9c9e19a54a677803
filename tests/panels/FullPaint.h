// The live displays' pictures as one full paint drew them before the pictures were kept
// between paints: a fresh bitmap each time, every drawing object and every text fit made anew.
// The reference the kept pictures are compared with, pixel for pixel.
#pragma once

#include "Project.h"
#include "StaleMark.h"

#include <wx/dc.h>

#include <string>

namespace fullpaint {

void Finger(wxDC& dc, int w, int h, DataGlove* glove, const display::ShownStatus& status);
void Acc(wxDC& dc, int w, int h, DataGlove* glove, const std::string& reason, int diameter);

} // namespace fullpaint
