// A glove record's values and its pose calibration as the 3D hand takes them.
#pragma once

#include "DataGlove.h"
#include "HandAngles.h"

namespace handview {

hand::GloveReading ReadingOf(const GloveValues& values, int handType, const PoseCalibration& pose);

} // namespace handview
