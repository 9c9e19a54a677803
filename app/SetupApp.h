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
    // Running out of memory in an event handler is told and the program goes on; any other
    // exception ends it as the library would.
    bool OnExceptionInMainLoop() override;
    // Running out of memory while the window is being made (a huge project, say) is told in
    // words before the program ends.
    void OnUnhandledException() override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    // A termination signal's end: open dialogs are cancelled, then the frame closes through its
    // close sequence. GUI thread.
    void CloseFromOutside();

private:
    // Turns the termination signals into the window's close; GUI thread only.
    std::unique_ptr<SignalWatcher> m_signals;
    bool m_frameReady = false;     // the frame is made and shown
    bool m_closeWhenReady = false; // a signal came while it was being made
};

// The process entry: blocks the termination signals before anything starts a thread, then runs
// the application object of wxIMPLEMENT_APP_NO_MAIN.
int RunProgram(int argc, char** argv);
