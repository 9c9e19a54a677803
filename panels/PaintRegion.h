// The region a paint really covers. The toolkit reports a paint's region as one bounding box,
// so two small changes far apart look like a large area; the paint's drawing context knows the
// exact rectangles.
#pragma once

#include <wx/region.h>
#include <wx/window.h>

// During a paint of `window`: the rectangles it may draw on (the reported region when they are
// unknown).
wxRegion ExactPaintRegion(wxWindow& window);
