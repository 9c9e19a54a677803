// Copying part of an off-screen picture onto a window or another picture.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

// cairo's context type, as cairo.h declares it (its headers are the panels' own).
typedef struct _cairo cairo_t;

#include <vector>

// Copies the w x h area at (sx, sy) of `bitmap`, selected into `source`, onto `target` at
// (x, y). Straight from the bitmap's cairo surface where the target draws with cairo: the
// toolkit's Blit first copies the area into a new bitmap, which costs about as much as drawing
// it, and does so even for the parts the target's clipping throws away.
void CopyArea(wxDC& target, int x, int y, int w, int h, wxMemoryDC& source, const wxBitmap& bitmap,
              int sx, int sy);

// The same rectangle of `bitmap` onto `target`.
inline void CopyRect(wxDC& target, wxMemoryDC& source, const wxBitmap& bitmap, const wxRect& r) {
    CopyArea(target, r.x, r.y, r.width, r.height, source, bitmap, r.x, r.y);
}

// The rectangles of `bitmap` onto `target` in place, in one copy where the target draws with
// cairo: each copy onto a window is an upload to the display server with its own round of
// requests, so several small ones cost far more than one with the same pixels.
void CopyRects(wxDC& target, wxMemoryDC& source, const wxBitmap& bitmap,
               const std::vector<wxRect>& rects);

// The same onto a cairo context (a window's, outside a paint).
void CopyArea(cairo_t* target, int x, int y, int w, int h, const wxBitmap& bitmap, int sx, int sy);
void CopyRects(cairo_t* target, const wxBitmap& bitmap, const std::vector<wxRect>& rects);
