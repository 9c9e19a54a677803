// The application object: names the program, declares its command line and opens the frame.
#pragma once

#include <wx/app.h>
#include <wx/cmdline.h>

#include <memory>

class SignalWatcher;

class SetupApp : public wxApp {
public:
    SetupApp();
    ~SetupApp() override;
    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    // Turns the termination signals into the window's close; GUI thread only.
    std::unique_ptr<SignalWatcher> m_signals;
};

// The process entry: blocks the termination signals before anything starts a thread, then runs
// the application object of wxIMPLEMENT_APP_NO_MAIN.
int RunProgram(int argc, char** argv);
