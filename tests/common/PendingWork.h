// Waiting in the tests of the window-free layers, whose threads hand work to the main thread
// through wx's queue (a console program: nothing runs it but the waiting test).
#pragma once

#include <functional>

namespace basetest {

// Runs the queued work until `done` returns true or `timeoutMs` passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace basetest
