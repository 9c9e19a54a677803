/*
 * Converts glove readings to and from packet bytes and picks packets out of a byte stream. Push
 * collects a payload, which DecodePayload can turn into readings. The scanner's state is m_have:
 * below the header size it selects the expected header byte, from there on the payload slot.
 */
#include "PacketCodec.h"

#include <algorithm>

uint16_t EncodeAccWord(int v) {
    v = std::clamp(v, -32767, 32767);
    // -1 becomes 0x8000 | 32766 = 0xFFFE, and -32767 becomes 0x8000.
    return v >= 0 ? static_cast<uint16_t>(v) : static_cast<uint16_t>(0x8000 | (v + 32767));
}

int DecodeAccWord(uint16_t word) {
    const int v = word & 0x7FFF;
    return (word & 0x8000) ? v - 32767 : v; // the glove's convention: 0x8000 is -32767
}

PacketPayload EncodePayload(const GloveRaw& raw) {
    PacketPayload p{};
    for (int j = 0; j < 3; ++j) {
        const uint16_t w = EncodeAccWord(raw.acc[j]);
        p[2 * j] = w & 0xFF;
        p[2 * j + 1] = static_cast<uint8_t>(w >> 8);
    }
    for (int j = 0; j < 5; ++j) {
        const int v = std::clamp(raw.finger[j], 0, 1023);
        p[6 + 2 * j] = v & 0xFF;
        // 1023 is stored as 0xFF, 0x03.
        p[7 + 2 * j] = (v >> 8) & 0x03;
    }
    return p;
}

WirePacket EncodePacket(const GloveRaw& raw) {
    WirePacket b{};
    std::copy(std::begin(kPacketHeader), std::end(kPacketHeader), b.begin());
    const PacketPayload p = EncodePayload(raw);
    std::copy(p.begin(), p.end(), b.begin() + kPacketHeaderSize);
    return b;
}

GloveRaw DecodePayload(const uint8_t* payload) {
    GloveRaw raw;
    for (int j = 0; j < 3; ++j)
        raw.acc[j] = DecodeAccWord(static_cast<uint16_t>(payload[2 * j] | payload[2 * j + 1] << 8));
    for (int j = 0; j < 5; ++j)
        raw.finger[j] = payload[6 + 2 * j] + 256 * (payload[7 + 2 * j] & 0x03);
    return raw;
}

PacketScanner::Step PacketScanner::Push(uint8_t byte) {
    if (m_have < kPacketHeaderSize) {
        if (byte != kPacketHeader[m_have]) {
            // The count includes the offending byte. In 0x20 0x20 0x0A 0x14 the second 0x20 breaks
            // the header, two bytes are dropped, and this header is missed.
            m_dropped = m_have + 1;
            m_have = 0;
            return Step::Mismatch;
        }
        ++m_have;
        return Step::More;
    }
    m_payload[m_have - kPacketHeaderSize] = byte;
    if (++m_have < kPacketSize)
        return Step::More;
    // The payload stays readable until the next packet's first payload byte overwrites it.
    m_have = 0;
    return Step::Packet;
}

std::size_t PacketScanner::Abandon() {
    const std::size_t n = m_have;
    m_have = 0;
    return n;
}
