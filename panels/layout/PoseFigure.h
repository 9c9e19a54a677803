// The simple drawing of a hand pose the guided calibration shows: a palm and five fingers as
// thick strokes through their joints, seen from the back of the hand with the fingers up. A
// right hand has its thumb on the left, as the finger panel puts a right glove's thumb first; a
// left hand is its mirror image.
#pragma once

#include "DisplayShapes.h"

#include <vector>

namespace display {

enum class FigurePose { Flat, Fist, ThumbAcross };

struct FigureFinger {
    std::vector<PixelPoint> joints; // from the base to the tip
};

struct PoseFigureShape {
    PixelRect palm;
    int stroke = 1;         // finger width
    FigureFinger finger[5]; // counted from the thumb
};

// The figure in a w x h box, square and centred in it.
PoseFigureShape PoseFigureOf(FigurePose pose, bool leftHand, int w, int h);

} // namespace display

namespace display {

// The calibration view: the figure at the left, then one row per finger with its name, a bar
// of its raw reading (0..1023) and the number.
struct LiveRow {
    TextBox name;
    PixelRect bar;
    TextBox value;
};
struct CalibrationViewLayout {
    PixelRect figure;
    LiveRow rows[5];
};
CalibrationViewLayout CalibrationViewOf(int w, int h);
// The x inside `bar` of a raw reading; readings beyond 0..1023 stay on the bar's ends.
int ReadingX(double raw, const PixelRect& bar);

} // namespace display
