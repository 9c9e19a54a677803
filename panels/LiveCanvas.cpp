#include "LiveCanvas.h"

#include "CopyArea.h"
#include "WindowCairo.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/window.h>

#ifdef __WXGTK3__
#include <cairo.h>
#endif

#include <algorithm>
#include <cstdio>

// Later items paint over earlier ones, so the order of the list matters; Render keeps the same
// order.
void DrawScene(wxDC& dc, const LiveScene& scene) {
    scene.drawStatic(dc);
    for (const LiveItem& item : scene.items)
        item.draw(dc);
}

namespace {
long long Area(const wxRect& r) {
    return static_cast<long long>(r.width) * r.height;
}

// Adds r to the list, swallowing overlapping rectangles on the way. Two 10x10 squares at (0,0) and
// (5,0) have a 15x10 union, 150 against 200, and merge; at (0,0) and (9,9) the union is 361, so
// they stay apart.
void AddMerged(std::vector<wxRect>& rects, wxRect r) {
    if (r.IsEmpty())
        return;
    // Overlapping rectangles become one where that adds little area: each rectangle redraws
    // every item it meets, so neither many small ones nor one huge one are cheap.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            // Union changes the rectangle it is called on, hence the copy.
            const wxRect u = wxRect(r).Union(*it);
            if (it->Intersects(r) && Area(u) <= Area(r) + Area(*it)) {
                r = u;
                rects.erase(it);
                grew = true;
                // The erase invalidated the iterator, and the grown rectangle may now meet ones
                // already passed, so the search starts over.
                break;
            }
        }
    }
    rects.push_back(r);
}

// Where two outlined rectangles with three edges in common differ: a strip around the fourth
// edge. Empty when more than one edge moved.
wxRect MovedEdge(const wxRect& a, const wxRect& b, int margin) {
    // Thickness of the outline at an edge. With margin 1 it is 3, and tops at 20 and 26 give rows
    // 20 to 28, which hold both outlines.
    const int band = 2 * margin + 1;
    const bool sameLeft = a.GetLeft() == b.GetLeft(), sameRight = a.GetRight() == b.GetRight();
    const bool sameTop = a.GetTop() == b.GetTop(), sameBottom = a.GetBottom() == b.GetBottom();
    if (sameLeft && sameRight && sameBottom) {
        const int top = std::min(a.GetTop(), b.GetTop());
        return wxRect(a.x, top, a.width, std::max(a.GetTop(), b.GetTop()) - top + band);
    }
    if (sameLeft && sameRight && sameTop) {
        const int bottom = std::max(a.GetBottom(), b.GetBottom());
        const int from = std::min(a.GetBottom(), b.GetBottom()) - band + 1;
        return wxRect(a.x, from, a.width, bottom - from + 1);
    }
    if (sameTop && sameBottom && sameLeft) {
        const int right = std::max(a.GetRight(), b.GetRight());
        const int from = std::min(a.GetRight(), b.GetRight()) - band + 1;
        return wxRect(from, a.y, right - from + 1, a.height);
    }
    if (sameTop && sameBottom && sameRight) {
        const int left = std::min(a.GetLeft(), b.GetLeft());
        return wxRect(left, a.y, std::max(a.GetLeft(), b.GetLeft()) - left + band, a.height);
    }
    return wxRect();
}
} // namespace

// Items are matched by their index, so inserting one in the middle makes those behind it compare
// with different partners.
std::vector<wxRect> SceneDamage(const LiveScene& from, const LiveScene& to, int w, int h) {
    const wxRect all(0, 0, w, h);
    if (!from.valid || !to.valid || from.staticKey != to.staticKey)
        return {all};
    std::vector<wxRect> rects;
    const std::size_t n = std::max(from.items.size(), to.items.size());
    for (std::size_t i = 0; i < n; ++i) {
        const LiveItem* a = i < from.items.size() ? &from.items[i] : nullptr;
        const LiveItem* b = i < to.items.size() ? &to.items[i] : nullptr;
        // The key has to reflect whatever changes an item's look inside its bounds, or the change
        // is not redrawn.
        if (a && b && a->key == b->key && a->bounds == b->bounds)
            continue;
        if (a && b && a->solidMargin >= 0 && a->solidMargin == b->solidMargin) {
            const wxRect strip = MovedEdge(a->bounds, b->bounds, a->solidMargin);
            if (!strip.IsEmpty()) {
                AddMerged(rects, strip.Intersect(all));
                continue;
            }
        }
        // The old place needs restoring and the new one drawing. Clipping to the canvas can leave
        // an empty rectangle, which AddMerged drops.
        if (a)
            AddMerged(rects, a->bounds.Intersect(all));
        if (b)
            AddMerged(rects, b->bounds.Intersect(all));
    }
    return rects;
}

// Both corners belong to the rectangle: x from 10 to 20 with margin 2 covers 8 to 22, a width of
// 15. The points may come in either order.
wxRect Around(int x0, int y0, int x1, int y1, int margin) {
    return wxRect(wxPoint(std::min(x0, x1) - margin, std::min(y0, y1) - margin),
                  wxPoint(std::max(x0, x1) + margin, std::max(y0, y1) + margin));
}

std::string Key(std::initializer_list<int> values) {
    std::string key;
    // The comma keeps the numbers apart, so {1, 23} and {12, 3} give different keys.
    for (const int v : values)
        key += std::to_string(v) + ',';
    return key;
}

std::string ValueText(float v) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(v));
    // snprintf returns the length it wanted, which may exceed the buffer, or a negative value on
    // failure, which becomes an empty string.
    return std::string(text, n > 0 ? std::min<std::size_t>(n, sizeof text - 1) : 0);
}

wxRect TextBounds(int left, int right, int top, int bottom, int w, int h) {
    // Fitted text stays a tenth inside its box; small boxes may get a font that overflows.
    constexpr int kMinWidth = 30, kMinHeight = 8, kMargin = 4;
    if (right - left < kMinWidth || bottom - top < kMinHeight)
        return wxRect(0, 0, w, h);
    return wxRect(left - kMargin, top - kMargin, right - left + 2 * kMargin,
                  bottom - top + 2 * kMargin);
}

LiveCanvas::~LiveCanvas() {
    m_staticDC.SelectObject(wxNullBitmap);
    m_pictureDC.SelectObject(wxNullBitmap);
}

bool LiveCanvas::Invalidate(wxWindow& window, LiveScene now, int w, int h) {
    // Compared with the pending scene, not the drawn one: what changed up to that scene was
    // already invalidated by the earlier calls.
    const std::vector<wxRect> damage = SceneDamage(m_pending, now, w, h);
    for (const wxRect& r : damage)
        window.RefreshRect(r, false);
    m_pending = std::move(now);
    m_pendingW = w;
    m_pendingH = h;
    return !damage.empty();
}

bool LiveCanvas::DrawNow(wxWindow& window, LiveScene now, int w, int h) {
    if (w <= 0 || h <= 0)
        return false;
    // The window shows the picture, bar what a paint still to come copies from it.
    const std::vector<wxRect> damage = w == m_w && h == m_h
                                           ? SceneDamage(m_drawn, now, w, h)
                                           : std::vector<wxRect>{wxRect(0, 0, w, h)};
    m_pending = std::move(now);
    m_pendingW = w;
    m_pendingH = h;
    Render(w, h, m_pending);
    if (damage.empty())
        return false;
    if (WindowCairo cr(window); cr) {
        CopyRects(cr.get(), m_picture, damage);
    } else {
        wxClientDC target(&window);
        CopyRects(target, m_pictureDC, m_picture, damage);
    }
    return true;
}

bool LiveCanvas::Paint(wxDC& target, const wxRegion* update, int w, int h, LiveScene now) {
    if (w <= 0 || h <= 0)
        return false;
    bool nowFits = true;
    // The new scene may be shown only if all its changes lie inside the region being repainted.
    // Otherwise the bitmap would change in places the window does not update, and the pending
    // scene is painted instead.
    if (update && w == m_w && h == m_h)
        for (const wxRect& r : SceneDamage(m_drawn, now, w, h))
            nowFits = nowFits && update->Contains(r) == wxInRegion;
    const bool taken = nowFits || !m_pending.valid;
    if (taken) {
        m_pending = std::move(now);
        m_pendingW = w;
        m_pendingH = h;
    }
    Render(w, h, m_pending);
    CopyOut(target, update, w, h);
    return taken;
}

// Repaints without a newly built scene. False means that nothing was painted, because there is no
// pending scene or it was made for another size.
bool LiveCanvas::PaintPending(wxDC& target, const wxRegion* update, int w, int h) {
    if (w <= 0 || h <= 0 || !m_pending.valid || w != m_pendingW || h != m_pendingH)
        return false;
    Render(w, h, m_pending);
    CopyOut(target, update, w, h);
    return true;
}

void LiveCanvas::CopyOut(wxDC& target, const wxRegion* update, int w, int h) {
    const wxRect all(0, 0, w, h);
    std::vector<wxRect> rects;
    if (!update)
        rects.push_back(all);
    // Without an update region the loop runs over an empty one and adds nothing to the full
    // rectangle.
    for (wxRegionIterator it(update ? *update : wxRegion()); it; ++it) {
        const wxRect r = it.GetRect().Intersect(all);
        if (!r.IsEmpty())
            rects.push_back(r);
    }
    CopyRects(target, m_pictureDC, m_picture, rects);
}

void LiveCanvas::ClipTo(cairo_t* cr, const wxRect& r) {
#ifdef __WXGTK3__
    if (cr) {
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        return;
    }
#endif
    m_pictureDC.SetDeviceClippingRegion(r);
}

void LiveCanvas::Unclip(cairo_t* cr) {
#ifdef __WXGTK3__
    if (cr) {
        cairo_restore(cr);
        return;
    }
#endif
    m_pictureDC.DestroyClippingRegion();
}

void LiveCanvas::Render(int w, int h, const LiveScene& scene) {
    if (w != m_w || h != m_h) {
        m_w = w;
        m_h = h;
        m_drawn = LiveScene();
        m_pictureDC.SelectObject(wxNullBitmap);
        m_picture = wxBitmap(w, h, -1);
        m_pictureDC.SelectObject(m_picture);
    }
    if (!m_drawn.valid || m_drawn.staticKey != scene.staticKey) {
        // Drawn on a fresh bitmap: nothing of the previous static layer shows through.
        m_staticDC.SelectObject(wxNullBitmap);
        m_staticBitmap = wxBitmap(w, h, -1);
        m_staticDC.SelectObject(m_staticBitmap);
        scene.drawStatic(m_staticDC);
    }
    // Each changed rectangle on its own: the static layer copied in, then every item that meets
    // it, clipped to it. A clip of one rectangle is the toolkit's fast case; one of several
    // makes every fill and stroke intersect them all. Where rectangles overlap, the later one
    // draws the overlap again, whole, in the same order: the pixels come out the same.
    // The clip is set on the picture's cairo context where it has one: the toolkit's clipping
    // calls rebuild the context's whole state each time, twice per rectangle per frame, for the
    // same pixels.
    cairo_t* cr = nullptr;
#ifdef __WXGTK3__
    if (wxGraphicsContext* gc = m_pictureDC.GetGraphicsContext())
        cr = static_cast<cairo_t*>(gc->GetNativeContext());
#endif
    for (const wxRect& r : SceneDamage(m_drawn, scene, w, h)) {
        ClipTo(cr, r);
        CopyRect(m_pictureDC, m_staticDC, m_staticBitmap, r);
        for (const LiveItem& item : scene.items)
            if (item.bounds.Intersects(r))
                item.draw(m_pictureDC);
        Unclip(cr);
    }
    m_drawn = scene;
}
