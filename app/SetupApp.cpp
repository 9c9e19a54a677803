#include "SetupApp.h"

#include "Messages.h"
#include "MyFrame.h"
#include "ShutdownWatch.h"

#include "FrameOsc.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
const wxCmdLineEntryDesc kCmdLineDesc[] = {
    {wxCMD_LINE_SWITCH, "e", "example", "example command line option", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "osc",
     "stream every sampling glove at every packet to HOST:PORT (OSC over UDP)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// Operator messages appear as plain boxes without a parent window.
void ShowMessageBox(const wxString& text) {
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}
} // namespace

SetupApp::SetupApp() = default;
SetupApp::~SetupApp() = default;

bool SetupApp::Initialize(int& argc, wxChar** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(wxString(argv[i]).utf8_str());
    std::vector<const char*> pointers;
    for (const std::string& a : args)
        pointers.push_back(a.c_str());
    std::string error;
    const OscOptionResult osc =
        FindOscOption(static_cast<int>(pointers.size()), pointers.data(), &m_streamTo, &error);
    if (osc == OscOptionResult::Invalid) {
        std::fprintf(stderr, "velmara: %s\n", error.c_str());
        std::exit(2); // a usage error; nothing has started yet
    }
    m_streamForRun = osc == OscOptionResult::Valid;
    return wxApp::Initialize(argc, argv);
}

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
    if (m_streamForRun)
        frame->m_osc->StreamForThisRun(m_streamTo);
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
