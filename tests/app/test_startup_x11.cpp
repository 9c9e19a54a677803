/*
 * Finds the windows of a given process through Xlib, reads their titles, waits for a title to
 * appear and asks a window to close. The calls by title go through TopLevels and Title, which
 * query the server afresh, so polling sees changes. They share one connection, which lasts as long
 * as the object; a caller checks Ok first, because the queries use it as it stands. Only direct
 * children of the root window are searched, so a window manager that reparents windows would hide
 * them.
 */
#include "test_startup_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace startup {

namespace {
Display* Dpy(void* p) {
    return static_cast<Display*>(p);
}
} // namespace

// A null name selects the display given by DISPLAY; failure leaves a null pointer for Ok to
// report.
XWindows::XWindows() : m_dpy(XOpenDisplay(nullptr)) {}

XWindows::~XWindows() {
    if (m_dpy)
        XCloseDisplay(Dpy(m_dpy));
}

std::vector<std::string> XWindows::Titles(pid_t pid) {
    std::vector<std::string> titles;
    for (unsigned long w : TopLevels(pid))
        titles.push_back(Title(w));
    return titles;
}

bool XWindows::HasWindow(pid_t pid, const std::string& title) {
    for (const std::string& t : Titles(pid))
        if (t == title)
            return true;
    return false;
}

bool XWindows::WaitForWindow(pid_t pid, const std::string& title, int timeoutMs) {
    // The title is looked up before the clock, so even a timeout of 0 looks once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasWindow(pid, title)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// True means that the request was sent, not that the window has closed. If several windows share
// the title, the first one gets it.
bool XWindows::RequestClose(pid_t pid, const std::string& title) {
    Display* dpy = Dpy(m_dpy);
    for (unsigned long w : TopLevels(pid)) {
        if (Title(w) != title)
            continue;
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the event goes to the client that created the window.
        XSendEvent(dpy, w, False, NoEventMask, &ev);
        // Without this the request could stay in the output buffer.
        XFlush(dpy);
        return true;
    }
    return false;
}

std::vector<unsigned long> XWindows::TopLevels(pid_t pid) {
    Display* dpy = Dpy(m_dpy);
    std::vector<unsigned long> out;
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &n))
        return out;
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes attr;
        if (!XGetWindowAttributes(dpy, children[i], &attr) || attr.map_state != IsViewable)
            continue;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // Xlib delivers 32-bit properties as an array of long, hence the cast.
        if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid)
            out.push_back(children[i]);
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return out;
}

std::string XWindows::Title(unsigned long window) {
    Display* dpy = Dpy(m_dpy);
    const Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length is in 32-bit units, so up to 4096 bytes are read. A missing property gives an
    // empty title.
    if (XGetWindowProperty(dpy, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

} // namespace startup
