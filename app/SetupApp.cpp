#include "SetupApp.h"

#include "AssertLog.h"
#include "CommandLine.h"
#include "FrameOsc.h"
#include "Messages.h"
#include "MyFrame.h"
#include "ShutdownWatch.h"
#include "UnattendedRun.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

namespace {
// What the command line asked for beyond opening the window; set once while it is parsed.
RunOptions g_runOptions;

// Operator messages appear as plain boxes without a parent window.
void ShowMessageBox(const wxString& text) {
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}
} // namespace

SetupApp::SetupApp() {
#ifdef NDEBUG
    // A release build logs a failed toolkit check and goes on: a modal box over a program
    // that samples and records would stop the operator, not the fault.
    LogAssertions();
#endif
}
SetupApp::~SetupApp() = default;

bool SetupApp::OnInit() {
    SetVendorName("Quellor Engineering Solutions\t");
    SetAppName("Velmara");
    if (!wxApp::OnInit())
        return false;
    SetMessageSink(ShowMessageBox);
    MyFrame* frame = new MyFrame();
    SetTopWindow(frame);
    frame->Show(true);
    // A signal closes the window as its close box does: save, stop every glove, wait.
    m_signals = std::make_unique<SignalWatcher>([this](int) {
        if (wxWindow* top = GetTopWindow())
            top->Close(true);
        else
            ExitMainLoop();
    });
    wxWeakRef<MyFrame> weakFrame(frame);
    OnDisplayLost([weakFrame] {
        if (weakFrame)
            weakFrame->SaveAndStopWithoutDisplay();
    });
    if (g_runOptions.streamOsc)
        frame->m_osc->StreamForThisRun(g_runOptions.oscTo);
    StartUnattendedRun(frame, g_runOptions);
    return true;
}

int SetupApp::OnExit() {
    m_signals.reset();
    return wxApp::OnExit();
}

int RunProgram(int argc, char** argv) {
    BlockTerminationSignals();
    return wxEntry(argc, argv);
}

void SetupApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    commandline::DeclareOwn(parser);
}

bool SetupApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    wxApp::OnCmdLineParsed(parser);
    if (parser.Found("example"))
        return false;
    wxLogVerbose("Commandline has been parsed. -e was not found.");
    // The values were checked before the library started; this only fails for a caller that
    // skipped that check.
    wxString error;
    if (!commandline::ReadRunOptions(parser, nullptr, &g_runOptions, &error)) {
        wxLogError("%s", error);
        return false;
    }
    return true;
}
