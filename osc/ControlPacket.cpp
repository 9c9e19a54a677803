/*
 * Turns one datagram into a list of commands. Bundles are walked recursively, and each message
 * inside goes through liblo's deserialiser before its address and type tags are matched. What
 * cannot be used raises the ignored count, while commands found before a malformed element stay in
 * the list.
 */
#include "ControlPacket.h"

#include <lo/lo.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Bounds the recursion: bundles at depths 0 to 7 are opened, one at depth 8 is counted as ignored.
constexpr int kMaxBundleDepth = 8;
constexpr std::size_t kBundleHeader = 16; // "#bundle\0" and the time tag

uint32_t ReadBigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// liblo packs arguments at 4-byte steps, so an lo_arg (which holds 8-byte members) may sit
// misaligned: its bytes are read without going through the union.
std::string TextArg(lo_arg* arg) {
    return reinterpret_cast<const char*>(arg);
}

// lo_message_deserialise has already converted the argument to host byte order, so no swap is
// needed here.
int32_t IntArg(lo_arg* arg) {
    int32_t value;
    std::memcpy(&value, arg, sizeof value);
    return value;
}

bool TranslateMessage(const char* path, const char* types, lo_arg** argv, ControlCommand& out) {
    const std::string address = path;
    const std::string tags = types;
    // The tags are compared as a whole, so surplus arguments make a message unknown, and argv[0]
    // is read only once its type is certain.
    if (address == "/velmara/record/start" && (tags.empty() || tags == "s")) {
        out.kind = ControlKind::RecordStart;
        if (!tags.empty()) {
            out.text = TextArg(argv[0]);
            // An empty name is let through separately because IsPlainFileName rejects it, while
            // here it asks for the usual name.
            if (!out.text.empty() && !IsPlainFileName(out.text))
                return false;
        }
        return true;
    }
    if (address == "/velmara/record/stop" && tags.empty()) {
        out.kind = ControlKind::RecordStop;
        return true;
    }
    if (address == "/velmara/marker" && tags == "s") {
        out.kind = ControlKind::Marker;
        out.text = TextArg(argv[0]);
        return true;
    }
    if ((address == "/velmara/sample/start" || address == "/velmara/sample/stop") && tags == "i") {
        out.kind =
            address == "/velmara/sample/start" ? ControlKind::SampleStart : ControlKind::SampleStop;
        out.gloveId = IntArg(argv[0]);
        return true;
    }
    return false;
}

void ParseElement(const unsigned char* data, std::size_t size, int depth, ParsedControl& out) {
    // The size test must come first, since memcmp reads eight bytes.
    if (size >= 8 && std::memcmp(data, "#bundle", 8) == 0) {
        if (depth >= kMaxBundleDepth || size < kBundleHeader || size % 4 != 0) {
            ++out.ignored;
            return;
        }
        std::size_t at = kBundleHeader;
        while (at < size) {
            if (size - at < 4) {
                ++out.ignored;
                return;
            }
            const uint32_t length = ReadBigEndian32(data + at);
            at += 4;
            // Comparing with size - at cannot overflow as at + length could. In a 40-byte bundle
            // the first element starts at 20, so its length may be at most 20. A bad length ends
            // this bundle, because the start of the next element is then unknown.
            if (length == 0 || length % 4 != 0 || length > size - at) {
                ++out.ignored;
                return;
            }
            ParseElement(data + at, length, depth + 1, out);
            at += length;
        }
        return;
    }
    // liblo checks the address, type tags and arguments against the size before it copies.
    std::vector<unsigned char> copy(data, data + size);
    int result = 0;
    lo_message message = lo_message_deserialise(copy.data(), copy.size(), &result);
    if (message == nullptr) {
        ++out.ignored;
        return;
    }
    const char* path = reinterpret_cast<const char*>(copy.data()); // validated above
    const char* types = lo_message_get_types(message);
    lo_arg** argv = lo_message_get_argv(message);
    ControlCommand command;
    if (types != nullptr && TranslateMessage(path, types, argv, command))
        out.commands.push_back(std::move(command));
    else
        ++out.ignored;
    // The command holds its text in a std::string of its own, so it outlives the message's
    // arguments.
    lo_message_free(message);
}
} // namespace

ParsedControl ParseControlPacket(const void* data, std::size_t size) {
    ParsedControl out;
    if (data == nullptr || size == 0) {
        ++out.ignored;
        return out;
    }
    ParseElement(static_cast<const unsigned char*>(data), size, 0, out);
    return out;
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name == "." || name == ".." || name.front() == '.')
        return false;
    // As unsigned char, UTF-8 bytes such as 0xC3 stay above ' '; as signed char they would be
    // negative and be rejected.
    for (unsigned char c : name)
        if (c < ' ' || c == 0x7f || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}
