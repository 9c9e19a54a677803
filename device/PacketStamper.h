// Receive times for packets. A read that brings several packets stamps them at the line's
// packet interval, the last one at the read's time, so that no two packets of a glove share a
// time and none is stamped later than it arrived.
#pragma once

#include "PacketCodec.h"

#include <cstddef>
#include <cstdint>
#include <limits>

class PacketStamper {
public:
    explicit PacketStamper(int64_t intervalNs = kPacketIntervalNs) : m_interval(intervalNs) {}

    // `readNs`: when the read that brought this packet returned; `later`: whole packets that
    // same read brought after this one. Times only grow: a clock that stands still (or a
    // previous read stamped back over this one) moves the stamp 1 ns past the last one.
    int64_t Stamp(int64_t readNs, std::size_t later) {
        int64_t t = readNs - static_cast<int64_t>(later) * m_interval;
        if (t <= m_last)
            t = m_last + 1;
        m_last = t;
        return t;
    }

private:
    int64_t m_interval;
    int64_t m_last = std::numeric_limits<int64_t>::min();
};
