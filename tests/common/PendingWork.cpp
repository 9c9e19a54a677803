/*
 * Lets a waiting test run the events queued for the main thread itself, in short turns between
 * checks of its condition.
 */
#include "PendingWork.h"

#include <wx/app.h>

#include <chrono>
#include <thread>

namespace basetest {

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // One last check, since the condition may have come true during the final sleep.
        if (std::chrono::steady_clock::now() > end)
            return done();
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace basetest
