// Texts of the recording and replay controls: the default file name and the status line.
// Pure functions, tested without a display.
#pragma once

#include "Recorder.h"
#include "ReportWriter.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// The recording's field once its report is written: the verdict in front of each form, and
// alone as the shortest ("Report: gaps"); "Report not written" when it could not be.
std::vector<wxString> ReportedForms(const std::vector<wxString>& forms,
                                    const report::WriteResult& written);
// Under the pointer: the verdict line and what a click opens, or why there is no report.
wxString ReportTip(const report::WriteResult& written);

// "velmara-20261216-013000.csv"
wxString DefaultRecordingName(const wxDateTime& when);
// "Recording 0:01:05, 37,440 rows, 3.9 MB"; after a failure "Recording failed".
wxString RecordingStatusText(const rec::RecorderStatus& s);
// The recording's status bar field, longest first (a red dot goes before it while it runs):
// "REC 0:01:05 · 37,440 rows · 3.9 MB · 3 markers", "REC 0:01:05 · 3 markers", "REC 0:01:05";
// once stopped "Recording stopped at 0:00:30 · 12,000 rows · 1.2 MB", "REC stopped at
// 0:00:30", "REC stopped"; "Recording failed", "REC failed". None before the first recording.
std::vector<wxString> RecordingStatusForms(const rec::RecorderStatus& s);
// The window title: "● REC 0:01:05 – Velmara *" while recording (elapsed seconds >= 0),
// "Velmara *" with unsaved changes.
wxString WindowTitle(const wxString& base, int64_t recordingSeconds, bool unsaved);
// "0:12 of 1:30"
wxString ReplayPosition(int64_t positionUs, int64_t durationUs);
// "Replay 0:12 of 1:30 at 4x" / "... paused" / "... as fast as possible" / "... ended".
wxString ReplayStatusText(int64_t positionUs, int64_t durationUs, double speed, bool playing,
                          bool finished);
// The replay's status bar field, longest first: "Replay of demo.csv: 0:12 of 1:30 at 4x", the
// text above, then "Replay 0:12/1:30" ("Paused 0:12/1:30", "Replay ended").
std::vector<wxString> ReplayStatusForms(const wxString& file, int64_t positionUs,
                                        int64_t durationUs, double speed, bool playing,
                                        bool finished);
