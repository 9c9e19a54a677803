// The one routing point for operator messages (caption "Message", OK, centred, no parent).
// The GUI installs a sink that shows a message box; tests install one that records.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

using MessageSink = std::function<void(const wxString& text)>;

// Call on the GUI thread only.
void ShowMessage(const wxString& text);
// The translated `text` (untranslated, static), and `detail` (UTF-8) as a second line if any.
wxString OperatorMessage(const char* text, const std::string& detail);
// Returns the sink that was installed before.
MessageSink SetMessageSink(MessageSink sink);
