// The application object: names the program, declares its command line and opens the frame.
#pragma once

#include <wx/app.h>
#include <wx/cmdline.h>

#include "OscOption.h"

class SetupApp : public wxApp {
public:
    // Refuses a bad --osc value before the toolkit needs a display.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    bool m_streamForRun = false; // --osc given
    HostPort m_streamTo;
};
