// The 17 payload bytes of a glove packet from raw values, and raw values from payload bytes:
// what a replay hands to a glove record's Decode, as the serial line would.
#pragma once

#include "GloveSample.h"

namespace rec {

constexpr int kPayloadBytes = 17;
// Accelerations -32767..32767 (clamped), fingers 0..1023 (clamped), words low byte first; a
// negative acceleration v is sent as 0x8000 | (v + 32767).
void EncodePayload(const int acc[3], const int fingers[5], unsigned char out[kPayloadBytes]);
// The raw values of `payload` into `s` (the other members are left alone).
void DecodeRaw(const unsigned char payload[kPayloadBytes], GloveSample& s);

} // namespace rec
