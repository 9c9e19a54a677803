/*
 * Copies through cairo when the target has a cairo context, and otherwise falls back to Blit,
 * rectangle by rectangle for a list.
 */
#include "CopyArea.h"

#include <wx/graphics.h>

#ifdef __WXGTK3__
#include <cairo.h>
#endif

void CopyArea(wxDC& target, int x, int y, int w, int h, wxMemoryDC& source, const wxBitmap& bitmap,
              int sx, int sy) {
    if (w <= 0 || h <= 0)
        return;
#ifdef __WXGTK3__
    wxGraphicsContext* gc = target.GetGraphicsContext();
    if (cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr) {
        // Save and restore keep the clip and source set here from affecting later drawing on the
        // target.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        // The offset places the bitmap's origin: with x = 100 and sx = 30 it lies at 70, so source
        // column 30 lands on 100.
        bitmap.SetSourceSurface(cr, x - sx, y - sy);
        cairo_paint(cr);
        cairo_restore(cr);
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
        cairo_save(cr);
        bool any = false;
        for (const wxRect& r : rects)
            if (!r.IsEmpty()) {
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                any = true;
            }
        // Clipping to an empty path would shut out everything, so there is nothing to paint.
        if (any) {
            cairo_clip(cr);
            bitmap.SetSourceSurface(cr, 0, 0);
            cairo_paint(cr);
        }
        cairo_restore(cr);
        return;
    }
#endif
    for (const wxRect& r : rects)
        CopyRect(target, source, bitmap, r);
}
