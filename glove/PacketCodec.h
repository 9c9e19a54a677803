// The glove's packet on the serial line, in one place: 20 bytes, the header 0x20 0x0A 0x14, then
// 17 payload bytes: accelerometer X, Y, Z words, five finger words (low byte first) and one
// spare byte. Encoding serves the virtual glove and the tests; decoding serves the receiver.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kPacketHeaderSize = 3;
constexpr std::size_t kPacketPayloadSize = 17;
constexpr std::size_t kPacketSize = kPacketHeaderSize + kPacketPayloadSize;
constexpr uint8_t kPacketHeader[kPacketHeaderSize] = {0x20, 0x0A, 0x14};
// 20 bytes of 10 bits (8N1) at 115200 baud: 576 packets per second.
constexpr int64_t kPacketIntervalNs = int64_t{kPacketSize} * 10 * 1000000000 / 115200;

// What one packet carries, decoded.
struct GloveRaw {
    int acc[3] = {0, 0, 0};          // X, Y, Z: -32767 .. 32767
    int finger[5] = {0, 0, 0, 0, 0}; // 0 .. 1023
};

using PacketPayload = std::array<uint8_t, kPacketPayloadSize>;
using WirePacket = std::array<uint8_t, kPacketSize>;

// The accelerometer word for v: 0..32767 as is, a negative v as 0x8000 plus (v + 32767), so
// that decoding (subtract 32767 when bit 15 is set) gives v back. Out-of-range values clamp.
uint16_t EncodeAccWord(int v);
int DecodeAccWord(uint16_t word);

// Values out of range are clamped; the spare byte is 0.
PacketPayload EncodePayload(const GloveRaw& raw);
WirePacket EncodePacket(const GloveRaw& raw);
// Finger words keep their low 10 bits; every byte pattern decodes.
GloveRaw DecodePayload(const uint8_t* payload);

// Finds packets in a byte stream the way the receiver always has: the header bytes must come in
// order; a byte that breaks the header is dropped together with the header bytes before it and
// the scan goes on with the next byte, never backing up to retry a dropped byte as a first one.
class PacketScanner {
public:
    enum class Step {
        More,     // the byte was taken; the packet is not complete yet
        Packet,   // a whole payload is in Payload()
        Mismatch, // the byte broke the header; Dropped() bytes were thrown away
    };

    Step Push(uint8_t byte);
    // Throws away a packet begun but not finished (a time-out cut it short); returns its size.
    std::size_t Abandon();

    // How many more bytes the current packet needs: 1 while in the header.
    std::size_t Wanted() const { return m_have < kPacketHeaderSize ? 1 : kPacketSize - m_have; }
    // No packet begun: the next byte must be a first header byte.
    bool Idle() const { return m_have == 0; }
    // Bytes dropped by the last Mismatch.
    std::size_t Dropped() const { return m_dropped; }
    const uint8_t* Payload() const { return m_payload.data(); }

private:
    std::size_t m_have = 0; // bytes of the current packet, header included
    std::size_t m_dropped = 0;
    PacketPayload m_payload{};
};
