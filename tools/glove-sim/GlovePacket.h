// How the virtual glove moves: the values a hand in motion gives. The bytes on the line come
// from the packet codec.
#pragma once

#include "PacketCodec.h"

#include <cstdint>

namespace glovesim {

using Sample = GloveRaw;

// A hand in motion `seconds` after the start: each finger flexes through most of its range at
// its own pace, and the hand tilts slowly about two axes under gravity, with a little jitter
// drawn from `noise` (any value; the same value gives the same sample).
Sample MovingSample(double seconds, uint32_t noise);

} // namespace glovesim
