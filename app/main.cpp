// Process entry: the library creates the one SetupApp and runs its event loop.
#include "SetupApp.h"

wxIMPLEMENT_APP(SetupApp);
