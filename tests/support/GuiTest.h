// Support for tests that need a display: wx initialised once for the whole test program, a
// message recorder in place of message boxes, and event pumping helpers.
#pragma once

#include "GuiPump.h"

#include <wx/string.h>

#include <vector>

class wxApp;

namespace guitest {

// Messages routed through ShowMessage since the last Clear; message boxes never open.
std::vector<wxString>& Messages();
void ClearMessages();

// The body of a GUI test program's main(): starts wx with `app` (running its OnInit only when
// `callOnInit`), makes wx assertions fail the test and routes message boxes to Messages(), then
// runs the tests.
int RunGuiTests(int argc, char** argv, wxApp* app, bool callOnInit);

} // namespace guitest
