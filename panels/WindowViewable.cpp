#include "WindowViewable.h"

#include <wx/window.h>

#include <dlfcn.h>

namespace {
#ifdef __WXGTK3__
using IsViewable = int (*)(GdkWindow*);

// GDK's own function, from the toolkit library the process has loaded (as WindowCairo's).
IsViewable ViewableCheck() {
    static const auto check =
        reinterpret_cast<IsViewable>(dlsym(RTLD_DEFAULT, "gdk_window_is_viewable"));
    return check;
}
#endif
} // namespace

bool WindowViewable(wxWindow& window) {
    if (!window.IsShownOnScreen())
        return false;
#ifdef __WXGTK3__
    GdkWindow* surface = window.GTKGetDrawingWindow();
    const IsViewable check = ViewableCheck();
    return surface && check && check(surface);
#else
    return true;
#endif
}
