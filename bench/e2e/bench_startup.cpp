// bench_e2e_startup: time from starting the real program to its first painted frame, measured
// from outside: spawn velmara (a project with one glove in a private WINDIR), then watch the X
// server every millisecond for its top-level window (mapped) and for the finger panel's
// picture in it (painted: a row across the panel shows its grey background and the white
// outline of a finger column). Each run ends by asking the window to close.
//
// Needs a display: DISPLAY=:NN bench_e2e_startup [--runs N] [--program PATH] [--gloves N]
// --gloves: the project's number of gloves (default 1); the program's resident memory once it
// has painted is printed too.
#include "ChildProcess.h"
#include "PacedGloves.h"
#include "Project.h"
#include "ScratchDir.h"
#include "Stats.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int64_t kTimeoutNs = 10'000'000'000;

// The visible top-level window of process `pid`, or 0.
Window FindWindowOf(Display* dpy, pid_t pid) {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &n))
        return 0;
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes attr;
        if (!XGetWindowAttributes(dpy, children[i], &attr) || attr.map_state != IsViewable)
            continue;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid)
            found = children[i];
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

// The finger panel has painted when a row through its upper half holds a long run of its grey
// background with a white column outline inside it; nothing else in the frame has that grey.
bool FingerPanelPainted(Display* dpy, Window w) {
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, w, &attr) || attr.width < 10 || attr.height < 10)
        return false;
    const int y = attr.height / 3;
    XImage* img = XGetImage(dpy, w, 0, y, unsigned(attr.width), 1, AllPlanes, ZPixmap);
    if (!img)
        return false;
    int grey = 0, whiteInside = 0;
    for (int x = 0; x < attr.width; ++x) {
        const unsigned long p = XGetPixel(img, x, 0);
        const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r == 70 && g == 70 && b == 70)
            ++grey;
        else if (r == 255 && g == 255 && b == 255 && grey > 0)
            ++whiteInside;
    }
    XDestroyImage(img);
    return grey >= 100 && whiteInside >= 2;
}

void RequestClose(Display* dpy, Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
}

struct Run {
    double mappedMs = -1, paintedMs = -1;
    long rssKb = -1; // resident memory once painted
};

long ResidentKb(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    long kb = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    if (f)
        std::fclose(f);
    return kb;
}

Run StartOnce(Display* dpy, const std::string& program) {
    Run run;
    // Killed if it has not closed 5 s after being asked to.
    ChildProcess::Options options = ChildProcess::StdoutOnly();
    options.stopSignal = SIGKILL;
    const int64_t t0 = e2e::NowNs();
    ChildProcess child(program, {}, options);
    if (!child.Started()) {
        std::perror("fork");
        return run;
    }
    const pid_t pid = child.Pid();
    Window w = 0;
    while (e2e::NowNs() - t0 < kTimeoutNs) {
        if (!w && (w = FindWindowOf(dpy, pid)) != 0)
            run.mappedMs = double(e2e::NowNs() - t0) / 1e6;
        if (w && FingerPanelPainted(dpy, w)) {
            run.paintedMs = double(e2e::NowNs() - t0) / 1e6;
            run.rssKb = ResidentKb(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (w)
        RequestClose(dpy, w);
    child.WaitExit(5000);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 10;
    int gloves = 1;
    std::string program = VELMARA_PROGRAM;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0 && std::atoi(argv[i + 1]) > 0) {
            runs = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--program") == 0) {
            program = argv[i + 1];
        } else if (std::strcmp(argv[i], "--gloves") == 0 && std::atoi(argv[i + 1]) > 0) {
            gloves = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr,
                         "usage: bench_e2e_startup [--runs N] [--program PATH] [--gloves N]\n");
            return 2;
        }
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the display (is DISPLAY set?)\n");
        return 2;
    }
    // The program starts with a one-glove project, as an operator's would, or a large one.
    const ScratchDir winDir("velmara-startup");
    setenv("WINDIR", winDir.Path().c_str(), 1);
    {
        Project project;
        for (int g = 0; g < gloves; ++g)
            project.AddGlove(gloves == 1 ? "demo" : "glove " + std::to_string(g + 1), g % 256 + 1,
                             g % 2);
        project.Save();
    }
    std::vector<double> mapped, painted;
    for (int i = 0; i < runs; ++i) {
        const Run r = StartOnce(dpy, program);
        std::printf("run %2d: window mapped %7.1f ms, finger panel painted %7.1f ms, resident "
                    "%ld kB\n",
                    i + 1, r.mappedMs, r.paintedMs, r.rssKb);
        if (r.paintedMs < 0) {
            std::fprintf(stderr, "the program did not paint within the time-out\n");
            return 1;
        }
        mapped.push_back(r.mappedMs);
        painted.push_back(r.paintedMs);
    }
    std::printf("median of %d: mapped %.1f ms, painted %.1f ms (min %.1f, max %.1f)\n", runs,
                e2e::Median(mapped), e2e::Median(painted), e2e::Percentile(painted, 0.001),
                e2e::Percentile(painted, 100));
    XCloseDisplay(dpy);
    return 0;
}
