#include "ShutdownWatch.h"

#include <wx/app.h>

#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {
sigset_t TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// Called on the GUI thread from inside Xlib; set once at start-up.
std::function<void()>& DisplayLossAction() {
    static std::function<void()> action;
    return action;
}

int DisplayLost(Display*) {
    std::fprintf(stderr, "The connection to the display was lost.\n");
    if (DisplayLossAction())
        DisplayLossAction()();
    // Returning would let Xlib end the process with exit(), running destructors that need
    // the display that is gone.
    _exit(1);
}
} // namespace

void BlockTerminationSignals() {
    const sigset_t set = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatcher::SignalWatcher(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal)) {
    const sigset_t set = TerminationSignals();
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_signalFd >= 0 && m_stopFd >= 0)
        m_thread = std::thread([this] { Run(); });
}

SignalWatcher::~SignalWatcher() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        (void)!write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_signalFd >= 0)
        close(m_signalFd);
    if (m_stopFd >= 0)
        close(m_stopFd);
}

void SignalWatcher::Run() {
    for (;;) {
        pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        signalfd_siginfo info;
        while (read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            const int sig = static_cast<int>(info.ssi_signo);
            // A copy, so that a call still queued when the watcher goes has what it needs.
            if (wxTheApp)
                wxTheApp->CallAfter([fn = m_onSignal, sig] { fn(sig); });
        }
    }
}

void OnDisplayLost(std::function<void()> onLoss) {
    DisplayLossAction() = std::move(onLoss);
    XSetIOErrorHandler(DisplayLost);
}
