// Geometry of the acceleration panel: roll and pitch dials and three centre-zero bars. Every
// term W*a/b is an integer division truncating toward zero, computed on its own.
#pragma once

#include "DisplayShapes.h"

namespace display {

constexpr int kAccAxes = 3;
constexpr int kInitialGaugeDiameter = 100;

// Dial diameter after a resize: a quarter of the width or 7/10 of the height, the smaller.
int GaugeDiameter(int w, int h);

struct AccLayout {
    int r = 0;       // dial radius
    int cy = 0;      // vertical centre of both dials
    int rollX = 0;   // horizontal centre of the roll dial
    int pitchX = 0;  // horizontal centre of the pitch dial
    int zeroX = 0;   // zero line of the acceleration bars
    int halfBar = 0; // half-width of a bar frame, the bar length for 3.0
    int barTop[kAccAxes] = {0, 0, 0};
    int barHeight = 0;

    TextBox rollCaption;
    TextBox pitchCaption;
    TextBox axisCaption[kAccAxes];
    TextBox rollValue;
    TextBox pitchValue;
    TextBox axisValue[kAccAxes];
    PixelRect axisFrame[kAccAxes];
    // Under the bars: what they show, "dyn. acc. (g)" (window average minus newest sample).
    TextBox unitCaption;
    // Right of each bar's value box, its unit: g (the dials' numbers carry their degrees).
    TextBox axisUnit[kAccAxes];
};

AccLayout ComputeAccLayout(int w, int h, int diameter);

// Full-diameter needle through (cx, cy) at `degrees`, clockwise on screen for positive angles.
PixelLine Needle(int cx, int cy, int r, float degrees);
// Bar of one axis from the zero line: right for v >= 0, left below; 3.0 fills half the frame.
PixelRect AxisBar(const AccLayout& layout, int axis, float v);

} // namespace display
