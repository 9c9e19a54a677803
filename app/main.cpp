// Process entry: the command line is checked before the GUI library starts, so that --help and
// bad values answer without a display; then the library creates the one SetupApp and runs its
// event loop.
#include "CommandLine.h"
#include "GlSupport.h"
#include "ProfileStore.h"
#include "Project.h"
#include "SetupApp.h"
#include "WindowsDir.h"

wxIMPLEMENT_APP_NO_MAIN(SetupApp);

namespace {
std::vector<commandline::KnownGlove> ProjectGloves() {
    Project project;
    // Only reads: the check must not copy or lock the file the window will open.
    project.Load(Project::LoadMode::View);
    std::vector<commandline::KnownGlove> gloves;
    for (std::size_t i = 0; i < project.m_gloves.GetCount(); ++i)
        gloves.push_back({project.m_gloves[i].id, project.m_gloves[i].type});
    return gloves;
}
} // namespace

int main(int argc, char** argv) {
    PinWindowsDirectory();
    const int exitNow =
        commandline::PreCheck(argc, argv, ProjectGloves, calib::ProfileStore::DefaultDir);
    if (exitNow >= 0)
        return exitNow;
    handview::PreferOneThreadSoftwareRendering(); // before the first thread
    return RunProgram(argc, argv);
}
