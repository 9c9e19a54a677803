// The picture of a live display kept between paints. A display describes what it shows as a
// scene: a static layer (frames, dials, captions) and the moving items drawn over it in order.
// The static layer is drawn once per size and look; a new scene redraws only the rectangles
// whose items changed, and a paint copies only what the window asks for.
#pragma once

#include "FramePath.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class wxWindow;
// cairo's context type, as cairo.h declares it.
typedef struct _cairo cairo_t;

// One moving part of a picture. Each item sets its own pen, brush, font and colours.
struct LiveItem {
    wxRect bounds;   // every pixel the item can touch
    std::string key; // equal keys draw equal pixels within the same static layer
    std::function<void(wxDC&)> draw;
    // For a filled rectangle with its outline, drawn `bounds` less this margin on each side:
    // when only one edge moves, only a strip around that edge changes. -1 for anything else.
    int solidMargin = -1;
};

struct LiveScene {
    std::string staticKey; // equal keys draw equal static layers
    std::function<void(wxDC&)> drawStatic;
    std::vector<LiveItem> items; // in paint order
    bool valid = false;          // false: nothing described yet
};

// The whole picture drawn in one go, as a fresh paint draws it.
void DrawScene(wxDC& dc, const LiveScene& scene);

// Rectangles (within the w x h area, overlapping ones merged) outside which the two scenes draw
// the same pixels: the whole area when their static layers differ.
std::vector<wxRect> SceneDamage(const LiveScene& from, const LiveScene& to, int w, int h);

// Bounds of an item spanning the two corners, widened by `margin` on every side.
wxRect Around(int x0, int y0, int x1, int y1, int margin);
// An item key made of the numbers that decide its pixels.
std::string Key(std::initializer_list<int> values);
// A shown value as the displays print it ("%3.2f"), formatted without the wide-character
// formatter: every item of every refresh prints one.
std::string ValueText(float v);

// A text item's bounds: its box with a margin for the glyphs' edges, or the whole area when the
// box is too small for the fitted text to be sure to stay inside it.
wxRect TextBounds(int left, int right, int top, int bottom, int w, int h);

class LiveCanvas { // GUI thread only
public:
    ~LiveCanvas();

    // On a new sample: asks `window` to repaint what differs from the scene asked for last.
    // Nothing is asked for when no pixel would change; returns whether anything was.
    bool Invalidate(wxWindow& window, LiveScene now, int w, int h);
    // A paint of `update` (null: all of it): shows `now` when everything it changes lies in
    // `update`, else the scene invalidated last (its changes do), so the window never shows
    // two samples at once. Brings the picture to that scene and copies `update` from it.
    // Returns whether `now` became the scene asked for last.
    bool Paint(wxDC& target, const wxRegion* update, int w, int h, LiveScene now);
    // The same when `now` would equal the scene invalidated or painted last: no new scene is
    // built for a paint that follows a refresh with nothing new in between. False, drawing
    // nothing, when there is no such scene of this size.
    bool PaintPending(wxDC& target, const wxRegion* update, int w, int h);
    // At a display tick, straight onto the window: brings the picture to `now` and copies what
    // that changes onto `window` through a client context, made only when something changed.
    // Where a paint is still to come, it copies from the same picture. Returns whether it drew.
    bool DrawNow(wxWindow& window, LiveScene now, int w, int h);
    // Next paint draws everything again (after a resize).
    void Reset() { m_drawn = LiveScene(); }

private:
    void Render(int w, int h, const LiveScene& scene);
    // Drawing on the picture is kept inside `r` until Unclip; `cr` is the picture's cairo
    // context, or null to clip through the toolkit.
    void ClipTo(cairo_t* cr, const wxRect& r);
    void Unclip(cairo_t* cr);
    void CopyOut(wxDC& target, const wxRegion* update, int w, int h);

    LiveScene m_pending; // last scene invalidated or painted
    int m_pendingW = 0, m_pendingH = 0;
    LiveScene m_drawn; // what the picture holds
    int m_w = 0, m_h = 0;
    wxBitmap m_staticBitmap;
    wxMemoryDC m_staticDC;
    wxBitmap m_picture;
    wxMemoryDC m_pictureDC;
};

// A canvas whose scenes are made from inputs, equal inputs making equal scenes: a refresh with
// nothing new builds no scene, and a paint right after a refresh, with no new sample in between,
// shows the scene the refresh made instead of making it again. GUI thread only.
template <typename Inputs> class InputCanvas {
public:
    // As LiveCanvas::Invalidate for the scene `make(now)`.
    template <typename Make>
    bool Invalidate(wxWindow& window, Inputs now, int w, int h, Make make) {
        if (m_known && now == m_inputs)
            return false;
        const bool asked = m_canvas.Invalidate(window, make(now), w, h);
        m_inputs = std::move(now);
        m_known = true;
        return asked;
    }
    // As LiveCanvas::Paint for the scene `make(now)`.
    template <typename Make>
    void Paint(wxDC& target, const wxRegion* update, int w, int h, Inputs now, Make make) {
        if (m_known && now == m_inputs && m_canvas.PaintPending(target, update, w, h))
            return;
        if (m_canvas.Paint(target, update, w, h, make(now))) {
            m_inputs = std::move(now);
            m_known = true;
        }
    }

    // The display clock's check: keeps `now` for the frame and tells whether it differs from
    // what the canvas's last scene was made from.
    bool Check(Inputs now) {
        m_checked = std::move(now);
        m_haveChecked = true;
        return !m_known || !(m_checked == m_inputs);
    }
    // The clock's draw of the inputs its check kept: their changes straight onto `window`, or
    // asked of its paint.
    template <typename Make>
    void DrawChecked(wxWindow& window, FramePath path, int w, int h, Make make) {
        if (!m_haveChecked)
            return;
        m_haveChecked = false;
        if (path == FramePath::Paint) {
            Invalidate(window, std::move(m_checked), w, h, make);
            return;
        }
        if (m_known && m_checked == m_inputs)
            return;
        m_canvas.DrawNow(window, make(m_checked), w, h);
        m_inputs = std::move(m_checked);
        m_known = true;
    }

private:
    LiveCanvas m_canvas;
    Inputs m_inputs; // what the canvas's last scene was made from, once `m_known`
    bool m_known = false;
    Inputs m_checked; // read by the clock's check for the frame it may draw
    bool m_haveChecked = false;
};
