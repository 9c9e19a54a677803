// Feeds arbitrary datagrams to the remote-control reader. Every command it accepts must come
// back unchanged when sent again as a plain message.
#include "ControlPacket.h"

#include <lo/lo.h>

#include <cstdlib>

namespace {
// The switch has no default; a kind outside these five values reaches the abort and counts as a
// failure.
const char* AddressOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::RecordStart:
        return "/velmara/record/start";
    case ControlKind::RecordStop:
        return "/velmara/record/stop";
    case ControlKind::Marker:
        return "/velmara/marker";
    case ControlKind::SampleStart:
        return "/velmara/sample/start";
    case ControlKind::SampleStop:
        return "/velmara/sample/stop";
    }
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParsedControl parsed = ParseControlPacket(data, size);
    for (const ControlCommand& c : parsed.commands) {
        lo_message m = lo_message_new();
        // A marker is sent with its string even when that is empty, while a record start with
        // empty text is sent with no argument at all.
        if (c.kind == ControlKind::Marker ||
            (c.kind == ControlKind::RecordStart && !c.text.empty()))
            lo_message_add_string(m, c.text.c_str());
        if (c.kind == ControlKind::SampleStart || c.kind == ControlKind::SampleStop)
            lo_message_add_int32(m, c.gloveId);
        size_t length = 0;
        void* bytes = lo_message_serialise(m, AddressOf(c.kind), nullptr, &length);
        const ParsedControl again = ParseControlPacket(bytes, length);
        // Text and gloveId are compared for every kind, also where the message carries neither, so
        // the reader has to fill unused fields the same way each time. The size test comes before
        // commands[0] is touched.
        if (again.ignored != 0 || again.commands.size() != 1 || again.commands[0].kind != c.kind ||
            again.commands[0].text != c.text || again.commands[0].gloveId != c.gloveId)
            std::abort();
        // Given a null buffer, lo_message_serialise allocates one that the caller must free.
        std::free(bytes);
        lo_message_free(m);
    }
    return 0;
}
