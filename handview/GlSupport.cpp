/*
 * Checks the X display step by step for what the GL canvas needs, and holds the attribute lists
 * for the canvas and its context. Each check relies on the one before it, and the first that fails
 * supplies the reason shown to the operator.
 */
#include "GlSupport.h"

#include <wx/utils.h>

#include <cstdlib>

// After wx: Xlib's macros (None, Status, ...) would clash with its names.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace handview {

GlProbe ProbeDisplay() {
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11 || !info.dpy)
        return {false, "this display is not an X11 display (a Wayland session without XWayland)"};
    // Asked of the X server first: wx's own GLX query asserts where there is none.
    Display* display = static_cast<Display*>(info.dpy);
    int opcode = 0, event = 0, error = 0, major = 0, minor = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &event, &error))
        return {false, "the X display offers no OpenGL (it has no GLX extension)"};
    // Version 1.3 becomes 13 and 1.2 becomes 12, so one comparison covers both numbers.
    if (!glXQueryVersion(display, &major, &minor) || major * 10 + minor < 13)
        return {false, "the X display's GLX is older than 1.3"};
    // These are the attributes HandCanvas is created with, so the answer holds for the real
    // window.
    if (!wxGLCanvas::IsDisplaySupported(CanvasAttributes()))
        return {false, "the X display has no double-buffered OpenGL visual with a depth buffer"};
    // This does not prove that a 3.3 context can be made; HandCanvas::MakeCurrent finds that out.
    return {true, ""};
}

void PreferOneThreadSoftwareRendering() {
    // The last 0 means an existing value is not overwritten.
    setenv("LP_NUM_THREADS", "0", 0);
}

const wxGLAttributes& CanvasAttributes() {
    static const wxGLAttributes attributes = [] {
        wxGLAttributes a;
        a.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
        return a;
    }();
    return attributes;
}

const wxGLContextAttrs& ContextAttributes() {
    static const wxGLContextAttrs attributes = [] {
        wxGLContextAttrs a;
        a.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
        return a;
    }();
    return attributes;
}

std::string FallbackMessage(const std::string& problem) {
    // The problem is set in mid-sentence, so it must come without a full stop.
    return "The 3D hand needs OpenGL 3.3, which it cannot have here: " + problem +
           ".\n\nOn a Wayland desktop, start Velmara with GDK_BACKEND=x11 (it then runs "
           "through XWayland). Everything else works without it.";
}

} // namespace handview
