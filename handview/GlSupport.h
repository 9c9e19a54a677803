// Whether this display can show the 3D hand, asked before any GL window is made: wx's GL
// canvas here speaks GLX, so it needs an X11 display (XWayland on a Wayland desktop) that has
// the GLX extension and a double-buffered visual with a depth buffer; the context it then
// makes must be OpenGL 3.3 core. What fails is said in a sentence for the operator.
#pragma once

#include <wx/glcanvas.h>

#include <string>

namespace handview {

struct GlProbe {
    bool ok = false;
    std::string problem; // empty when ok
};

GlProbe ProbeDisplay();

// Mesa's software renderer (llvmpipe, as under Xvfb or without a GPU driver) spreads each
// picture over one thread per core; for a picture as small as the hand's, waking them costs
// about three times the drawing (docs/benchmarks.md). Unless the user chose otherwise
// (LP_NUM_THREADS), it then draws on the calling thread. Call before any other thread starts;
// it changes nothing for a GPU driver.
void PreferOneThreadSoftwareRendering();
const wxGLAttributes& CanvasAttributes();
const wxGLContextAttrs& ContextAttributes();

// The pane's text in place of the hand: what failed and what to do about it.
std::string FallbackMessage(const std::string& problem);

} // namespace handview
