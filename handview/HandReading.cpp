/*
 * Gathers one glove's values, hand type and pose calibration into a single hand::GloveReading.
 */
#include "HandReading.h"

#include <algorithm>

namespace handview {

hand::GloveReading ReadingOf(const GloveValues& values, int handType, const PoseCalibration& pose) {
    hand::GloveReading r;
    r.handType = handType;
    // Copies as many elements as the source array has; the target must hold that many.
    std::copy(std::begin(values.percent), std::end(values.percent), r.percent);
    std::copy(std::begin(values.fmin), std::end(values.fmin), r.fmin);
    std::copy(std::begin(values.fmax), std::end(values.fmax), r.fmax);
    r.roll = values.roll;
    r.pitch = values.pitch;
    r.pose = pose;
    return r;
}

} // namespace handview
