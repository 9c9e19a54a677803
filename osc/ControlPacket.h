// Remote control in: what one received datagram asks for. Needs liblo only, so that the fuzz
// target can build it alone.
#pragma once

#include <cstddef>
#include <string>
#include <sys/socket.h>
#include <vector>

enum class ControlKind { RecordStart, RecordStop, Marker, SampleStart, SampleStop };

// Where a datagram came from, for an answer.
struct ControlSender {
    sockaddr_storage address{};
    socklen_t length = 0; // 0: unknown
};

struct ControlCommand {
    ControlKind kind = ControlKind::RecordStop;
    std::string text;   // RecordStart: file name (empty: the usual name); Marker: its text
    int gloveId = 0;    // SampleStart, SampleStop
    ControlSender from; // set by the listener
};

struct ParsedControl {
    std::vector<ControlCommand> commands; // in packet order
    // Messages left out: malformed, unknown address, wrong argument types, unsafe file name.
    // A datagram that cannot be read at all counts once.
    unsigned ignored = 0;
};

// Reads one datagram: a message or a bundle (nested bundles too; their time tags are not
// waited for: a command is carried out when it arrives).
ParsedControl ParseControlPacket(const void* data, std::size_t size);

// A recording name from the network must stay a plain name in the recordings folder.
bool IsPlainFileName(const std::string& name);
