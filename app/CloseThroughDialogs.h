// Ends that come from outside the window (a termination signal, the --seconds timer) never wait
// for a person: the open dialogs and message boxes are cancelled, innermost first, and then the
// frame closes through its normal close sequence.
#pragma once

#include <functional>

// GUI thread, once, before any dialog can open: from here on the program knows which modal
// dialogs are open (message boxes, file dialogs and its own).
void WatchModalDialogs();
// Modal dialogs open now, innermost last. GUI thread.
int OpenModalDialogs();
// GUI thread. Cancels the open modal dialogs one by one, innermost first, each given a turn of
// the event loop to return from its ShowModal, then calls `close`. From the first call on, no new
// dialog opens (it returns Cancel at once) and operator messages go to the log, not to boxes.
void CloseThroughDialogs(std::function<void()> close);
