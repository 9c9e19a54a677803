// Running the GUI's pending work from code that waits for something on screen: tests, and the
// tools that drive the real program.
#pragma once

#include <functional>

namespace guitest {

// Runs the event loop's pending work (events, idle, paints) for about `ms` milliseconds.
void Pump(int ms = 50);
// Pumps until `done` returns true or `timeoutMs` passes; returns done(). Works with or without
// a running main loop.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace guitest
