// What a glove's link tells the GUI. The callbacks run on sampling threads: they may only hand
// work to the GUI thread (queue an event, CallAfter), never touch a window themselves. They are
// set before any link starts and never changed while one runs.
#pragma once

#include "DeviceWatch.h"

#include <atomic>
#include <functional>
#include <string>

class LinkEvents {
public:
    // The glove on display decoded a packet; the GUI coalesces these itself (6010).
    std::function<void()> onDisplayValues;
    // Some link changed its state; queued at most once until the GUI takes it.
    std::function<void()> onStateChange;
    // An operator message (untranslated text with static storage) for the GUI to show, and a
    // second line with details (port, device, reason, fix) or empty.
    std::function<void(const char* text, const std::string& detail)> onMessage;

    // Any thread: queues onStateChange unless one already waits.
    void StateChanged() {
        if (!m_statePending.exchange(true) && onStateChange)
            onStateChange();
    }
    // GUI thread, first thing in the handler, so a change during the handler queues another.
    void TakeStateNotice() { m_statePending = false; }

    // The links' threads whose device went away learn here when the devices change.
    DeviceWatch devices;

private:
    // Set when a state notification is queued, cleared by the GUI's handler.
    std::atomic<bool> m_statePending{false};
};
