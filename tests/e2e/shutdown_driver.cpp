// The program as an operator runs it, with the operator's first steps done at start: every
// glove of the project is started and its self-calibration begun, as with the glove list's
// buttons. The shutdown tests end it from outside (signals, a lost display).
#include "GloveListPanel.h"
#include "MyFrame.h"
#include "SetupApp.h"

#include <cstdio>

namespace {
class DriverApp : public SetupApp {
public:
    bool OnInit() override {
        if (!SetupApp::OnInit())
            return false;
        CallAfter([this] {
            MyFrame* frame = static_cast<MyFrame*>(GetTopWindow());
            Project& project = frame->m_project;
            for (size_t i = 0; i < project.m_gloves.GetCount(); ++i) {
                DataGlove& glove = project.m_gloves.Item(i);
                project.m_selectedGlove = &glove;
                glove.sampling = true;
                frame->StartSampling();
                glove.StartSelfCalibration();
            }
            std::printf("started %zu gloves\n", project.m_gloves.GetCount());
            std::fflush(stdout);
        });
        return true;
    }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(DriverApp);

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
