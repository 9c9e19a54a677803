// Flicker-free painting shared by the live displays: draw into a bitmap, copy it in one step.
#pragma once

#include <wx/dc.h>

#include <functional>

// Draws a w × h picture with `draw` into an off-screen bitmap at screen depth and copies it to
// `target` at (0, 0) with one Blit. An empty area is skipped: no bitmap of that size exists.
void PaintOffscreen(wxDC& target, int w, int h, const std::function<void(wxDC&)>& draw);
