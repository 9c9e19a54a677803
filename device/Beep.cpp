#include "Beep.h"

#include <atomic>
#include <unistd.h>

namespace {
std::atomic<uint64_t> g_beeps{0};
}

void Beep(unsigned, unsigned) {
    ++g_beeps;
    // One BEL byte to a terminal: heard where the operator sits, and a single small write.
    if (::isatty(STDERR_FILENO) == 1)
        (void)!::write(STDERR_FILENO, "\a", 1);
}

uint64_t BeepCount() {
    return g_beeps.load();
}
