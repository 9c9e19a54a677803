// The exact area a paint may draw in. wxGTK gives a paint only the bounding box of its damage;
// the rectangles themselves are in the cairo context GTK paints with.
#pragma once

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include <vector>

namespace e2e {

// The clip rectangles of a paint's dc, in the window's client coordinates (rounded outwards).
// False when they cannot be had (not a cairo-backed dc).
bool ClipRectangles(wxDC& dc, std::vector<wxRect>* out);

} // namespace e2e
