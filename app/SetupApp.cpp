#include "SetupApp.h"

#include "Messages.h"
#include "MyFrame.h"
#include "ShutdownWatch.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

namespace {
const wxCmdLineEntryDesc kCmdLineDesc[] = {
    {wxCMD_LINE_SWITCH, "e", "example", "example command line option", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// Operator messages appear as plain boxes without a parent window.
void ShowMessageBox(const wxString& text) {
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}
} // namespace

SetupApp::SetupApp() = default;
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
    parser.SetDesc(kCmdLineDesc);
}

bool SetupApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    wxApp::OnCmdLineParsed(parser);
    if (parser.Found("example"))
        return false;
    wxLogVerbose("Commandline has been parsed. -e was not found.");
    return true;
}
