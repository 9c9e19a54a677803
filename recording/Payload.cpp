/*
 * Converts raw readings to the 17 packet bytes and back, accelerations in bytes 0 to 5 and fingers
 * in 6 to 15, so both functions must keep the same layout.
 */
#include "Payload.h"

#include <algorithm>

namespace rec {

void EncodePayload(const int acc[3], const int fingers[5], unsigned char out[kPayloadBytes]) {
    for (int j = 0; j < 3; ++j) {
        const int v = std::clamp(acc[j], -32767, 32767);
        // -1 becomes 0x8000 | 32766 = 0xFFFE; DecodeRaw masks off bit 15, gets 32766 and subtracts
        // 32767 to return -1.
        const unsigned w = v >= 0 ? unsigned(v) : 0x8000u | unsigned(v + 32767);
        out[2 * j] = w & 0xFF;
        out[2 * j + 1] = (w >> 8) & 0xFF;
    }
    for (int j = 0; j < 5; ++j) {
        const int v = std::clamp(fingers[j], 0, 1023);
        out[6 + 2 * j] = v & 0xFF;
        out[7 + 2 * j] = (v >> 8) & 0x03;
    }
    out[16] = 0;
}

void DecodeRaw(const unsigned char payload[kPayloadBytes], GloveSample& s) {
    for (int j = 0; j < 3; ++j) {
        const int v = payload[2 * j] + 256 * (payload[2 * j + 1] & 0x7F);
        s.accRaw[j] = payload[2 * j + 1] & 0x80 ? v - 32767 : v;
    }
    for (int j = 0; j < 5; ++j)
        s.fingerRaw[j] = payload[6 + 2 * j] + 256 * (payload[7 + 2 * j] & 0x03);
}

} // namespace rec
