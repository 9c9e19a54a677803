/*
 * Turns a panel size into pixel positions for two dials and three bars, then turns single values
 * into needle and bar shapes. GaugeDiameter supplies the diameter that ComputeAccLayout takes, and
 * AxisBar reads the finished layout. Needle needs only a centre, a radius and an angle.
 */
#include "AccLayout.h"

#include "Truncate.h"

#include <cmath>

namespace display {

int GaugeDiameter(int w, int h) {
    const int a = w * 25 / 100;
    const int b = h * 7 / 10;
    return a < b ? a : b;
}

AccLayout ComputeAccLayout(int w, int h, int diameter) {
    AccLayout l;
    // The diameter affects nothing but this radius; everything else comes from w and h, so a
    // resize needs both values renewed.
    l.r = diameter / 2;
    l.cy = h * 5 / 10;
    l.rollX = w * 33 / 200;
    // Keep the two terms apart: at w = 199 they give 65 + 32 = 97, while a single w * 99 / 200
    // would give 98.
    l.pitchX = w * 33 / 100 + w * 33 / 200;
    l.zeroX = w * 66 / 100 + w * 33 / 200;
    l.halfBar = w * 10 / 100;
    l.barTop[0] = h * 15 / 100;
    l.barTop[1] = h * 45 / 100;
    l.barTop[2] = h * 75 / 100;
    l.barHeight = h * 10 / 100;

    const int xc = l.zeroX;
    l.rollCaption = {w * 5 / 100, w * 28 / 100, h * 2 / 100, h * 12 / 100};
    l.pitchCaption = {w * 38 / 100, w * 61 / 100, h * 2 / 100, h * 12 / 100};
    l.axisCaption[0] = {xc - w * 14 / 100, xc + w * 14 / 100, h * 5 / 100, h * 13 / 100};
    l.axisCaption[1] = {xc - w * 14 / 100, xc + w * 14 / 100, h * 35 / 100, h * 43 / 100};
    l.axisCaption[2] = {xc - w * 14 / 100, xc + w * 14 / 100, h * 65 / 100, h * 73 / 100};
    l.rollValue = {w * 5 / 100, w * 28 / 100, h * 87 / 100, h * 98 / 100};
    l.pitchValue = {w * 38 / 100, w * 61 / 100, h * 87 / 100, h * 98 / 100};
    l.axisValue[0] = {xc + w * 12 / 100, w * 98 / 100, h * 15 / 100, h * 23 / 100};
    l.axisValue[1] = {xc + w * 12 / 100, w * 98 / 100, h * 45 / 100, h * 53 / 100};
    l.axisValue[2] = {xc + w * 12 / 100, w * 98 / 100, h * 75 / 100, h * 83 / 100};
    for (int axis = 0; axis < kAccAxes; ++axis)
        l.axisFrame[axis] = {xc - w * 10 / 100, l.barTop[axis], w * 20 / 100, l.barHeight};
    l.unitCaption = {xc - w * 14 / 100, xc + w * 14 / 100, h * 87 / 100, h * 95 / 100};
    // Runs after the value boxes are set, since each unit box starts at its value box's right edge
    // and ends at the panel's.
    for (int axis = 0; axis < kAccAxes; ++axis)
        l.axisUnit[axis] = {l.axisValue[axis].right, w, l.axisValue[axis].top,
                            l.axisValue[axis].bottom};
    return l;
}

// With centre (100, 50) and r = 40, 0 degrees gives (60, 50) to (140, 50).
PixelLine Needle(int cx, int cy, int r, float degrees) {
    // Pi is taken as 3.1415 and the angle kept in single precision, as the dials always drew.
    const float theta = static_cast<float>(degrees * 3.1415 / 180);
    const float x = static_cast<float>(cx);
    const float y = static_cast<float>(cy);
    const float radius = static_cast<float>(r);
    const float dx = radius * std::cos(theta);
    const float dy = radius * std::sin(theta);
    return {{Trunc(x - dx), Trunc(y - dy)}, {Trunc(x + dx), Trunc(y + dy)}};
}

// With zeroX 160 and halfBar 20, v = 1.5 gives x 160 and width 10; v = -1.5 gives x 150 and width
// 10, so the width stays positive on the left too. Nothing is clamped: v = 6 gives width 40, past
// the frame.
PixelRect AxisBar(const AccLayout& layout, int axis, float v) {
    const double f = layout.halfBar * v / 3.0;
    const int d = Trunc(f);
    if (v >= 0.0)
        return {layout.zeroX, layout.barTop[axis], d, layout.barHeight};
    return {Trunc(layout.zeroX + f), layout.barTop[axis], -d, layout.barHeight};
}

} // namespace display
