/*
 * Keeps the largest exit code raised so far, starting from kOk.
 */
#include "ExitCodes.h"

#include <algorithm>

namespace exitcode {
namespace {
int g_code = kOk;
} // namespace

void Raise(int code) {
    g_code = std::max(g_code, code);
}

int Current() {
    return g_code;
}
} // namespace exitcode
