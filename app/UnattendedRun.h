// An unattended run as the command line asked for it: sample the given gloves once the window
// is up, record from the start, and close through the normal close sequence after a while.
#pragma once

#include "CommandLine.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <vector>

class MyFrame;

class UnattendedRun : public wxEvtHandler {
public:
    UnattendedRun(MyFrame* frame, const RunOptions& options);

private:
    void ShowFirst(const std::vector<int>& ids);
    void OnCloseTimer(wxTimerEvent& event);

    MyFrame* m_frame;
    wxTimer m_closeTimer;
};

// Starts the run on `frame` (which owns it) when `options` ask for anything.
void StartUnattendedRun(MyFrame* frame, const RunOptions& options);
