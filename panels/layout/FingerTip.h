// The finger panel's tooltip: which finger column the pointer is over and what that finger's
// flexion is in degrees. The bars keep showing percent; the angle comes from the glove's pose
// calibration.
#pragma once

#include "PoseCalibration.h"

#include <string>

namespace display {

// The finger column under (x, y) in a w x h finger panel: from a column's left edge to its text
// boxes' right edge, and from the caption's top to the value box's bottom. -1 elsewhere.
int FingerColumnAt(int x, int y, int w, int h);

// The raw reading behind a percentage of the range fmin..fmax (the average the bar shows).
double ReadingBehind(float percent, int fmin, int fmax);

// The tooltip of column `column` (payload finger `column`) of a glove of `handType` showing
// `percent` of fmin..fmax: its caption and its angle from `pose`, or why it has none. UTF-8.
std::string FingerTip(int column, int handType, float percent, int fmin, int fmax,
                      const PoseCalibration& pose);

} // namespace display
