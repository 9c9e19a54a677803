#include "ClipRegion.h"

#include <wx/graphics.h>

#include <cmath>
#include <dlfcn.h>

namespace e2e {

namespace {
// The few cairo declarations needed; cairo itself is already loaded by the GTK port, and its
// headers are not installed, so the two functions are looked up at run time.
struct CairoRectangle {
    double x, y, width, height;
};
struct CairoRectangleList {
    int status;
    CairoRectangle* rectangles;
    int count;
};
using CopyClip = CairoRectangleList* (*)(void* cr);
using DestroyList = void (*)(CairoRectangleList*);
} // namespace

bool ClipRectangles(wxDC& dc, std::vector<wxRect>* out) {
    static const auto copy =
        reinterpret_cast<CopyClip>(dlsym(RTLD_DEFAULT, "cairo_copy_clip_rectangle_list"));
    static const auto destroy =
        reinterpret_cast<DestroyList>(dlsym(RTLD_DEFAULT, "cairo_rectangle_list_destroy"));
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    void* cr = gc ? gc->GetNativeContext() : nullptr;
    if (!copy || !destroy || !cr)
        return false;
    CairoRectangleList* list = copy(cr);
    const bool ok = list && list->status == 0;
    for (int i = 0; ok && i < list->count; ++i) {
        const CairoRectangle& r = list->rectangles[i];
        const int x = int(std::floor(r.x)), y = int(std::floor(r.y));
        out->emplace_back(x, y, int(std::ceil(r.x + r.width)) - x,
                          int(std::ceil(r.y + r.height)) - y);
    }
    if (list)
        destroy(list);
    return ok;
}

} // namespace e2e
