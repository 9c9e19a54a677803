// The application object: names the program, declares its command line and opens the frame.
#pragma once

#include <wx/app.h>
#include <wx/cmdline.h>

class SetupApp : public wxApp {
public:
    bool OnInit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
};
