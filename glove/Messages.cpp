/*
 * Passes operator messages to the one installed sink, or to stderr while there is none;
 * ShowMessage reads that shared sink and SetMessageSink swaps it.
 */
#include "Messages.h"

#include <wx/intl.h>

#include <cstdio>

namespace {
// Created on first use, so it also works during static initialisation.
MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}
} // namespace

void ShowMessage(const wxString& text) {
    if (Sink())
        Sink()(text);
    else
        std::fprintf(stderr, "Message: %s\n", text.utf8_str().data());
}

MessageSink SetMessageSink(MessageSink sink) {
    MessageSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

wxString OperatorMessage(const char* text, const std::string& detail) {
    wxString message = wxGetTranslation(text);
    if (!detail.empty())
        message += "\n" + wxString::FromUTF8(detail);
    return message;
}
