/*
 * Copies rectangles of an off-screen bitmap onto a cairo context or a wxDC. The wxDC versions use
 * the target's cairo context if it has one and otherwise fall back to Blit, which reads from the
 * source DC.
 */
#include "CopyArea.h"

#include <wx/graphics.h>

#ifdef __WXGTK3__
#include <cairo.h>

void CopyArea(cairo_t* cr, int x, int y, int w, int h, const wxBitmap& bitmap, int sx, int sy) {
    if (w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // This places the bitmap's origin, not the wanted area: to show its point (30, 10) at (100,
    // 50), the origin goes to (70, 40). The clip cuts off the rest.
    bitmap.SetSourceSurface(cr, x - sx, y - sy);
    cairo_paint(cr);
    cairo_restore(cr);
}

void CopyRects(cairo_t* cr, const wxBitmap& bitmap, const std::vector<wxRect>& rects) {
    cairo_save(cr);
    bool any = false;
    for (const wxRect& r : rects)
        if (!r.IsEmpty()) {
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            any = true;
        }
    if (any) {
        // The rectangles form one clip, so a single paint covers them all, and under cairo's
        // default winding rule overlaps are painted once.
        cairo_clip(cr);
        bitmap.SetSourceSurface(cr, 0, 0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}
#else
// Without GTK 3 no window gives a cairo context (WindowCairo is null): nothing calls these.
void CopyArea(cairo_t*, int, int, int, int, const wxBitmap&, int, int) {}
void CopyRects(cairo_t*, const wxBitmap&, const std::vector<wxRect>&) {}
#endif

void CopyArea(wxDC& target, int x, int y, int w, int h, wxMemoryDC& source, const wxBitmap& bitmap,
              int sx, int sy) {
    if (w <= 0 || h <= 0)
        return;
#ifdef __WXGTK3__
    wxGraphicsContext* gc = target.GetGraphicsContext();
    if (cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr) {
        CopyArea(cr, x, y, w, h, bitmap, sx, sy);
        return;
    }
#endif
    target.Blit(x, y, w, h, &source, sx, sy);
}

void CopyRects(wxDC& target, wxMemoryDC& source, const wxBitmap& bitmap,
               const std::vector<wxRect>& rects) {
#ifdef __WXGTK3__
    wxGraphicsContext* gc = target.GetGraphicsContext();
    if (cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr) {
        CopyRects(cr, bitmap, rects);
        return;
    }
#endif
    // Empty rectangles need no test here, since CopyArea returns early for them.
    for (const wxRect& r : rects)
        CopyRect(target, source, bitmap, r);
}
