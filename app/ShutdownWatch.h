// The ends of the program that do not come through the window: the termination signals
// (SIGTERM, SIGINT, SIGHUP at a logout) and the loss of the display connection. Both run the
// frame's close work, so that the project is saved and every glove is told to stop.
#pragma once

#include <functional>
#include <thread>

// Blocks the termination signals in the calling thread and so in every thread started after
// it; call first in main(), before the toolkit starts threads of its own. The watcher below
// then receives them as ordinary events.
void BlockTerminationSignals();

// Runs `onSignal` on the GUI thread (queued through the application object) for every
// termination signal. The waiting thread never touches a window itself.
class SignalWatcher {
public:
    explicit SignalWatcher(std::function<void(int)> onSignal);
    ~SignalWatcher(); // stops and joins the waiting thread
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    void Run();

    std::function<void(int)> m_onSignal; // set before the thread starts, then only read
    int m_signalFd = -1;                 // read only by the waiting thread
    int m_stopFd = -1;                   // written by the destructor, read by the waiting thread
    std::thread m_thread;
};

// Runs `onLoss` when the connection to the X server breaks, then ends the process at once:
// the toolkit cannot go on without its display. `onLoss` must not touch any window.
void OnDisplayLost(std::function<void()> onLoss);
