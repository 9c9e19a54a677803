/*
 * Turns raw finger readings into degrees on the line through the flat and flexed readings, once
 * HasAngle has found that line usable.
 */
#include "PoseCalibration.h"

#include <cmath>
#include <limits>

bool PoseCalibration::HasAngle(int finger) const {
    if (!valid || finger < 0 || finger >= kFingers)
        return false;
    const double span = flexed[finger] - flat[finger];
    return std::isfinite(span) && std::fabs(span) >= kMinSpan && std::isfinite(flexedDeg[finger]);
}

double PoseCalibration::Degrees(int finger, double reading) const {
    if (!HasAngle(finger))
        return std::numeric_limits<double>::quiet_NaN();
    // Flexed may lie below flat, as the signs cancel: flat 600, flexed 200 and 90 degrees give 45
    // at reading 400.
    return flexedDeg[finger] * (reading - flat[finger]) / (flexed[finger] - flat[finger]);
}

bool operator==(const PoseCalibration& a, const PoseCalibration& b) {
    if (a.valid != b.valid)
        return false;
    // Compared even when both are invalid, so differing leftover numbers make them unequal.
    for (int j = 0; j < PoseCalibration::kFingers; ++j)
        if (a.flat[j] != b.flat[j] || a.flexed[j] != b.flexed[j] ||
            a.flexedDeg[j] != b.flexedDeg[j])
            return false;
    return true;
}
