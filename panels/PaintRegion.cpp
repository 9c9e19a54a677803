/*
 * Rebuilds the paint's region from the clip rectangles of its cairo context on GTK 3, and falls
 * back to the toolkit's region without a context or a rectangle list.
 */
#include "PaintRegion.h"

#ifdef __WXGTK3__
#include <cairo.h>
#endif

wxRegion ExactPaintRegion(wxWindow& window) {
    const wxRegion& reported = window.GetUpdateRegion();
#ifdef __WXGTK3__
    cairo_t* cr = window.GTKPaintContext();
    if (!cr)
        return reported;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    // Cairo reports an error status when the clip cannot be written as whole rectangles; the list
    // is destroyed on this path too.
    if (list->status != CAIRO_STATUS_SUCCESS) {
        cairo_rectangle_list_destroy(list);
        return reported;
    }
    wxRegion exact;
    for (int i = 0; i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        // The two-point wxRect includes both corners, hence the -1: x 10 with width 5 ends at
        // pixel 14.
        exact.Union(wxRect(
            wxPoint(static_cast<int>(r.x), static_cast<int>(r.y)),
            wxPoint(static_cast<int>(r.x + r.width) - 1, static_cast<int>(r.y + r.height) - 1)));
    }
    cairo_rectangle_list_destroy(list);
    // Never more than the toolkit reports.
    exact.Intersect(reported);
    return exact;
#else
    return reported;
#endif
}
