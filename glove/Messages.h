// The one routing point for operator messages (caption "Message", OK, centred, no parent).
// The GUI installs a sink that shows a message box; tests install one that records.
#pragma once

#include <wx/string.h>

#include <functional>

using MessageSink = std::function<void(const wxString& text)>;

// Call on the GUI thread only.
void ShowMessage(const wxString& text);
// Returns the sink that was installed before.
MessageSink SetMessageSink(MessageSink sink);
