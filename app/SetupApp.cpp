#include "SetupApp.h"

#include "CommandLine.h"
#include "Messages.h"
#include "MyFrame.h"
#include "UnattendedRun.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {
// What the command line asked for beyond opening the window; set once while it is parsed.
RunOptions g_runOptions;

// Operator messages appear as plain boxes without a parent window.
void ShowMessageBox(const wxString& text) {
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}
} // namespace

bool SetupApp::OnInit() {
    SetVendorName("Quellor Engineering Solutions\t");
    SetAppName("Velmara");
    if (!wxApp::OnInit())
        return false;
    SetMessageSink(ShowMessageBox);
    MyFrame* frame = new MyFrame();
    SetTopWindow(frame);
    frame->Show(true);
    StartUnattendedRun(frame, g_runOptions);
    return true;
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
