// Texts of the recording and replay controls: the default file name and the status line.
// Pure functions, tested without a display.
#pragma once

#include "Recorder.h"

#include <wx/datetime.h>
#include <wx/string.h>

// "velmara-20261216-013000.csv"
wxString DefaultRecordingName(const wxDateTime& when);
// "Recording 0:01:05, 37,440 rows, 3.9 MB"; after a failure "Recording failed".
wxString RecordingStatusText(const rec::RecorderStatus& s);
// "Replay 0:12 of 1:30 at 4x" / "... paused" / "... as fast as possible" / "... ended".
wxString ReplayStatusText(int64_t positionUs, int64_t durationUs, double speed, bool playing,
                          bool finished);

class wxFrame;
class wxStatusBar;
// The frame's status bar, made with two fields when it has none: replay in the first, the
// recording in the last.
wxStatusBar* SessionStatusBar(wxFrame* frame);
