// What a glove puts on the line: 20-byte packets, 0x20 0x0A 0x14 then 17 payload bytes
// (accelerometer X, Y, Z words, five finger words, one spare byte), words low byte first.
#pragma once

#include <array>
#include <cstdint>

namespace glovesim {

constexpr std::size_t kPacketSize = 20;
using Packet = std::array<uint8_t, kPacketSize>;

struct Sample {
    int acc[3] = {0, 0, 0};          // -32767 .. 32767
    int finger[5] = {0, 0, 0, 0, 0}; // 0 .. 1023
};

// The accelerometer word the glove sends for v: 0..32767 as is, a negative v as 0x8000 plus
// (v + 32767), so that the receiver's "subtract 32767 when bit 15 is set" gives v back.
uint16_t AccWord(int v);
Packet BuildPacket(const Sample& s);
// A hand in motion `seconds` after the start: each finger flexes through most of its range at
// its own pace, and the hand tilts slowly about two axes under gravity, with a little jitter
// drawn from `noise` (any value; the same value gives the same sample).
Sample MovingSample(double seconds, uint32_t noise);

} // namespace glovesim
