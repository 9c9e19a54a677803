#include "SetupApp.h"

#include "Messages.h"
#include "MyFrame.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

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

bool SetupApp::OnInit() {
    SetVendorName("Quellor Engineering Solutions\t");
    SetAppName("Velmara");
    if (!wxApp::OnInit())
        return false;
    SetMessageSink(ShowMessageBox);
    MyFrame* frame = new MyFrame();
    SetTopWindow(frame);
    frame->Show(true);
    return true;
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
