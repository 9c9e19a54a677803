// Stand-in for the Win32 Beep that ends a sampling run. It never blocks the caller: on a
// terminal it rings the bell, otherwise it only counts, so tests can see that it sounded.
#pragma once

#include <cstdint>

void Beep(unsigned frequencyHz, unsigned durationMs);
// How many times Beep has been called in this process.
uint64_t BeepCount();
