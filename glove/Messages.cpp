#include "Messages.h"

#include <cstdio>

namespace {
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
