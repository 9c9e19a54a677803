#include "SetupApp.h"

#include "AssertLog.h"
#include "CloseThroughDialogs.h"
#include "CommandLine.h"
#include "ExitCodes.h"
#include "Messages.h"
#include "MyFrame.h"
#include "OperatorOutput.h"
#include "ProgramLog.h"
#include "ShutdownWatch.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include <new>

namespace {
// What the command line asked for beyond opening the window; set once while it is parsed.
RunOptions g_runOptions;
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
    // Operator messages appear as plain boxes without a parent window, unless nobody is there.
    ShowMessagesInBoxes();
    if (!wxApp::OnInit())
        return false;
    WatchModalDialogs();
    if (g_runOptions.Unattended())
        SendMessagesToLog();
    // A signal closes the window as its close box does (save, stop every glove, wait), also
    // over a message box the frame's start shows.
    m_signals = std::make_unique<SignalWatcher>([this](int) { CloseFromOutside(); });
    MyFrame* frame = new MyFrame();
    SetTopWindow(frame);
    frame->Show(true);
    m_frameReady = true;
    if (m_closeWhenReady)
        CallAfter([this] { CloseFromOutside(); });
    wxWeakRef<MyFrame> weakFrame(frame);
    OnDisplayLost([weakFrame] {
        if (weakFrame)
            weakFrame->SaveAndStopWithoutDisplay();
    });
    if (g_runOptions.streamOsc)
        frame->StreamForThisRun(g_runOptions.oscTo);
    frame->StartUnattendedRun(g_runOptions);
    return true;
}

int SetupApp::OnExit() {
    m_signals.reset();
    return wxApp::OnExit();
}

bool SetupApp::OnExceptionInMainLoop() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        ShowMessage(_("Not enough memory for what was asked; it was not done. Close other "
                      "programs, or use fewer gloves at once."));
        return true;
    }
}

void SetupApp::OnUnhandledException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        LogLine("Not enough memory to start: the project may hold more gloves than this computer "
                "can keep. Close other programs, or open a smaller project.");
    } catch (...) {
        wxApp::OnUnhandledException();
    }
}

void SetupApp::CloseFromOutside() {
    CloseThroughDialogs([this] {
        if (!m_frameReady) {
            m_closeWhenReady = true; // the frame is still being made: it closes once it is
            return;
        }
        if (wxWindow* top = GetTopWindow())
            top->Close(true);
        else
            ExitMainLoop();
    });
}

int RunProgram(int argc, char** argv) {
    BlockTerminationSignals();
    const int code = wxEntry(argc, argv);
    return code != 0 ? code : exitcode::Current();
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
