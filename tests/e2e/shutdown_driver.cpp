// The program as an operator runs it, with the operator's first steps done at start: every
// glove of the project is started and its self-calibration begun, as with the glove list's
// buttons. The shutdown tests end it from outside (signals, a lost display, --seconds).
//
// With VELMARA_DRIVER_DIALOGS=1 the operator then walks away from open dialogs: Tools >
// Streaming... and over it a message box, both waiting for an answer that never comes.
#include "CloseThroughDialogs.h"
#include "CommandIds.h"
#include "GloveListPanel.h"
#include "MyFrame.h"
#include "SetupApp.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class DriverApp : public SetupApp {
public:
    bool OnInit() override {
        if (!SetupApp::OnInit())
            return false;
        CallAfter([this] {
            MyFrame* frame = static_cast<MyFrame*>(GetTopWindow());
            Session& session = frame->GetSession();
            Project& project = session.GetProject();
            for (size_t i = 0; i < project.m_gloves.GetCount(); ++i) {
                DataGlove& glove = project.m_gloves.Item(i);
                session.Select(glove.id);
                session.Start(glove.id);
                glove.StartSelfCalibration();
            }
            std::printf("started %zu gloves\n", project.m_gloves.GetCount());
            std::fflush(stdout);
            const char* dialogs = std::getenv("VELMARA_DRIVER_DIALOGS");
            if (dialogs && std::strcmp(dialogs, "1") == 0)
                OpenDialogs(frame);
        });
        return true;
    }

private:
    void OpenDialogs(MyFrame* frame) {
        // Runs inside the Streaming dialog's loop, and its own first turn inside the box's.
        CallAfter([this] {
            CallAfter([] {
                if (OpenModalDialogs() == 2)
                    Say("dialogs open");
            });
            wxGenericMessageDialog(nullptr, "Nobody answers this", "Message", wxOK | wxCENTRE)
                .ShowModal();
            Say("message box ended");
        });
        wxCommandEvent open(wxEVT_MENU, ID_MENU_TOOLS_STREAMING);
        frame->ProcessWindowEvent(open);
        Say("streaming dialog ended");
    }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(DriverApp);

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
