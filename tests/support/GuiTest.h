// Support for tests that need a display: wx initialised once by GuiTestMain, a message
// recorder in place of message boxes, and event pumping helpers.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

namespace guitest {

// Messages routed through ShowMessage since the last Clear; message boxes never open.
std::vector<wxString>& Messages();
void ClearMessages();

// Runs the event loop's pending work (events, idle, paints) for about `ms` milliseconds.
void Pump(int ms = 50);
// Pumps until `done` returns true or `timeoutMs` passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace guitest
