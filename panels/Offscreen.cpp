/*
 * Hands the callback a bitmap whose contents start undefined and then copies the full area, so the
 * callback has to cover every pixel.
 */
#include "Offscreen.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

void PaintOffscreen(wxDC& target, int w, int h, const std::function<void(wxDC&)>& draw) {
    if (w <= 0 || h <= 0)
        return;
    wxBitmap bitmap(w, h, -1);
    wxMemoryDC memDC(bitmap);
    draw(memDC);
    target.Blit(0, 0, w, h, &memDC, 0, 0, wxCOPY, false);
}
