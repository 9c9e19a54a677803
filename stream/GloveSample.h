// One decoded packet of one glove as it left the link: its place in the glove's stream, when it
// arrived, the raw values and the values the glove record computed from it.
#pragma once

#include <cstdint>

struct GloveSample {
    // Per glove, consecutive while the link streams; a jump means packets were lost.
    uint64_t seq = 0;
    // Steady clock (SteadyClock.h), nanoseconds: the packet's time on its glove's line. One
    // glove's times grow by at least a microsecond from sample to sample.
    int64_t timeNs = 0;
    // Packets lost on the line, found with this sample (sent by the glove, never received: seq
    // counts only packets received), and when the first of them was due.
    uint32_t lost = 0;
    int64_t lostFromNs = 0;
    int32_t accRaw[3] = {0, 0, 0};          // X, Y, Z as decoded: -32767..32767
    int32_t fingerRaw[5] = {0, 0, 0, 0, 0}; // payload order: 0..1023
    // As the glove record computed them for this packet (the numbers the displays show).
    float percent[5] = {0, 0, 0, 0, 0};
    float roll = 0;
    float pitch = 0;
    float acc[3] = {0, 0, 0};
    // False for the first samples after the port was (re)opened, while the averaging window
    // still holds samples from before (zeros at the first start): those averages are no
    // measurement.
    bool windowFull = true;
};
