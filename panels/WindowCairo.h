// A cairo context straight on a window's surface, for drawing outside a paint (X11). It is
// what a client DC draws through, without the drawing context around it: a client DC makes its
// font, pen, brush and colours anew each time, which costs more than copying a frame's changed
// rectangles. Null where the toolkit gives none; callers then draw through a wxClientDC.
#pragma once

// cairo's context type, as cairo.h declares it (its headers are the panels' own).
typedef struct _cairo cairo_t;

class wxWindow;

class WindowCairo {
public:
    explicit WindowCairo(wxWindow& window);
    ~WindowCairo();
    WindowCairo(const WindowCairo&) = delete;
    WindowCairo& operator=(const WindowCairo&) = delete;

    cairo_t* get() const { return m_cr; }
    explicit operator bool() const { return m_cr != nullptr; }

private:
    cairo_t* m_cr = nullptr;
};
