/*
 * Finds the finger column under a point and words its tooltip, going from the shown percentage
 * back to a raw reading and from there to degrees.
 */
#include "FingerTip.h"

#include "FingerLayout.h"

#include <cmath>
#include <cstdio>

namespace display {

// A column reaches from its caption's top to its value's bottom. Right and bottom edges are
// exclusive, and the gaps between columns give -1, which must not be passed to FingerTip as a
// column.
int FingerColumnAt(int x, int y, int w, int h) {
    for (int col = 0; col < kFingerColumns; ++col) {
        const TextBox caption = FingerCaptionBox(col, w, h);
        const TextBox value = FingerValueBox(col, w, h);
        if (x >= caption.left && x < caption.right && y >= caption.top && y < value.bottom)
            return col;
    }
    return -1;
}

// 50 percent of 100 to 300 gives 200; percentages outside 0 to 100 extrapolate.
double ReadingBehind(float percent, int fmin, int fmax) {
    return fmin + double(percent) * (double(fmax) - double(fmin)) / 100.0;
}

std::string FingerTip(int column, int handType, float percent, int fmin, int fmax,
                      const PoseCalibration& pose) {
    std::string tip = FingerCaption(column, true, handType);
    if (!pose.valid)
        return tip + ": no angle without a pose calibration (Tools > Calibrate Glove... or a "
                     "profile)";
    if (!pose.HasAngle(column))
        return tip + ": no angle (its flat and bent readings were the same)";
    const double deg = pose.Degrees(column, ReadingBehind(percent, fmin, fmax));
    char text[96];
    std::snprintf(text, sizeof text, ": %.1f\u00b0 (0\u00b0 flat, %.0f\u00b0 bent)", deg,
                  pose.flexedDeg[column]);
    return tip + text;
}

} // namespace display
