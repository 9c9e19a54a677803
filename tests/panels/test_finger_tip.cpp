// The finger panel's tooltip: the column under the pointer and the finger's angle from the
// pose calibration, from the reading behind the shown percentage.
#include "FingerTip.h"

#include <gtest/gtest.h>

using namespace display;

TEST(FingerTip, ColumnUnderThePointerSpansCaptionToValue) {
    // At 400 x 300 column 1 runs from x 112 to 151 and from the caption's top (15) to the value
    // box's bottom (294, exclusive); column 4 from 328 to 367.
    const struct {
        int x, y, column;
    } cases[] = {{112, 15, 1},   {151, 293, 1}, {130, 150, 1},  {152, 150, -1},
                 {111, 150, -1}, {130, 14, -1}, {130, 294, -1}, {0, 0, -1},
                 {328, 150, 4},  {367, 150, 4}, {368, 150, -1}, {40, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FingerColumnAt(c.x, c.y, 400, 300), c.column) << c.x << "," << c.y;
}

TEST(FingerTip, DegreesOfTheShownReadingOrWhyThereAreNone) {
    PoseCalibration pose;
    pose.valid = true;
    for (int j = 0; j < 5; ++j) {
        pose.flat[j] = 100;
        pose.flexed[j] = 700;
        pose.flexedDeg[j] = 90;
    }
    pose.flexedDeg[0] = 60;
    pose.flexed[2] = 105; // closer to flat than a line needs: a dead sensor
    const PoseCalibration none;
    const struct {
        int column, hand;
        float percent;
        int fmin, fmax;
        const PoseCalibration& pose;
        const char* tip;
    } cases[] = {
        {1, 0, 50, 100, 700, pose, "Index: 45.0\u00b0 (0\u00b0 flat, 90\u00b0 bent)"},
        // The reading behind the percentage, whatever range the bar spans.
        {1, 0, 25, 0, 1024, pose, "Index: 23.4\u00b0 (0\u00b0 flat, 90\u00b0 bent)"},
        // Not clamped past either pose.
        {3, 0, 120, 100, 700, pose, "Ring: 108.0\u00b0 (0\u00b0 flat, 90\u00b0 bent)"},
        {4, 0, -10, 100, 700, pose, "Little: -9.0\u00b0 (0\u00b0 flat, 90\u00b0 bent)"},
        // A Left glove's first column is its little finger; the thumb's angle is its own.
        {0, 1, 100, 100, 700, pose, "Little: 60.0\u00b0 (0\u00b0 flat, 60\u00b0 bent)"},
        {0, 0, 100, 100, 700, pose, "Thumb: 60.0\u00b0 (0\u00b0 flat, 60\u00b0 bent)"},
        {2, 0, 50, 100, 700, pose, "Middle: no angle (its flat and bent readings were the same)"},
        {1, 1, 50, 100, 700, none,
         "Ring: no angle without a pose calibration (Tools > Calibrate Glove... or a profile)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FingerTip(c.column, c.hand, c.percent, c.fmin, c.fmax, c.pose), c.tip)
            << c.column << " " << c.percent;
}
