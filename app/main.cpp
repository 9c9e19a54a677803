// Process entry: the library creates the one SetupApp and runs its event loop.
#include "SetupApp.h"

wxIMPLEMENT_APP_NO_MAIN(SetupApp);

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
