#include "WindowCairo.h"

#include <wx/window.h>

#include <cairo.h>
#include <dlfcn.h>

namespace {
#ifdef __WXGTK3__
using CreateForWindow = cairo_t* (*)(GdkWindow*);

// GDK's own function, from the toolkit library the process has loaded: its headers are not
// among this build's dependencies, and the function has kept its C signature since GTK 2.8.
CreateForWindow CairoCreate() {
    static const auto create =
        reinterpret_cast<CreateForWindow>(dlsym(RTLD_DEFAULT, "gdk_cairo_create"));
    return create;
}
#endif
} // namespace

WindowCairo::WindowCairo(wxWindow& window) {
#ifdef __WXGTK3__
    // The window's own drawing surface: the one a client DC of it draws on (panels and plain
    // windows have one of their own, with the client area at its origin).
    GdkWindow* surface = window.GTKGetDrawingWindow();
    if (CreateForWindow create = CairoCreate(); create && surface) {
        m_cr = create(surface);
        if (m_cr && cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(m_cr);
            m_cr = nullptr;
        }
    }
#else
    (void)window;
#endif
}

WindowCairo::~WindowCairo() {
    if (m_cr)
        cairo_destroy(m_cr);
}
