// The exit codes of the program, as the README lists them for lab scripts.
#pragma once

namespace exitcode {
constexpr int kOk = 0;
// A bad command line, or a run refused before any window opened (an existing --record file).
constexpr int kRefused = 2;
// A recording's data fell below the quality asked for (--max-loss).
constexpr int kBelowQuality = 3;
// A recording failed: it could not be created or written (a full disk, say).
constexpr int kRecordingFailed = 4;

// GUI thread. The program will end with at least `code`: of several reasons, the larger code
// wins, so a failed recording is never hidden behind a lesser one.
void Raise(int code);
// The code raised so far (kOk when none).
int Current();
} // namespace exitcode
