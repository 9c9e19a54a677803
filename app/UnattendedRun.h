// An unattended run as the command line asked for it: sample the given gloves once the window
// is up, record from the start, and close through the normal close sequence after a while.
#pragma once

#include "CommandLine.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <vector>

class GloveListPanel;
class RecordingControl;
class Session;
class wxFrame;

class UnattendedRun : public wxEvtHandler {
public:
    // `frame` closes when the time is up; it owns this run, and everything given here outlives
    // it.
    UnattendedRun(wxFrame* frame, Session& session, GloveListPanel* list,
                  RecordingControl& recording, const RunOptions& options);

    // Whether `options` ask for anything beyond opening the window.
    static bool Wanted(const RunOptions& options);

private:
    void ShowFirst(const std::vector<int>& ids);
    void OnCloseTimer(wxTimerEvent& event);

    wxFrame* m_frame;
    GloveListPanel* m_list;
    wxTimer m_closeTimer;
};
