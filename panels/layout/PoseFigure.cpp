#include "PoseFigure.h"

#include "Truncate.h"

#include <algorithm>

namespace display {

namespace {
struct Unit {
    double x, y;
};

// A right hand in a unit square, y down. The palm, and the finger bases along its top edge.
constexpr double kPalmLeft = 0.30, kPalmRight = 0.76, kPalmTop = 0.46, kPalmBottom = 0.88;
constexpr double kBaseX[4] = {0.355, 0.475, 0.595, 0.705}; // index .. little
constexpr double kLength[4] = {0.30, 0.34, 0.31, 0.24};
constexpr Unit kThumbBase{0.32, 0.78};

std::vector<Unit> FingerJoints(FigurePose pose, int f) {
    const double x = kBaseX[f], y = kPalmTop, l = kLength[f];
    if (pose == FigurePose::Fist) // folded at the knuckle, back down over the palm
        return {{x, y}, {x, y - 0.06}, {x, y + 0.01}, {x, y + 0.08}};
    return {{x, y}, {x, y - l * 0.45}, {x, y - l * 0.75}, {x, y - l}};
}

std::vector<Unit> ThumbJoints(FigurePose pose) {
    switch (pose) {
    case FigurePose::Fist: // over the curled fingers
        return {kThumbBase, {0.37, 0.63}, {0.52, 0.56}};
    case FigurePose::ThumbAcross: // across the palm to the little finger's base
        return {kThumbBase, {0.48, 0.74}, {0.66, 0.54}};
    case FigurePose::Flat:
        break;
    }
    return {kThumbBase, {0.23, 0.62}, {0.21, 0.49}};
}
} // namespace

PoseFigureShape PoseFigureOf(FigurePose pose, bool leftHand, int w, int h) {
    const int s = std::max(0, std::min(w, h));
    const int ox = (w - s) / 2, oy = (h - s) / 2;
    // Pixel column c of the right hand is column s - 1 - c of the left one.
    const auto px = [&](double u) {
        const int c = Trunc(u * s);
        return ox + (leftHand ? s - 1 - c : c);
    };
    const auto py = [&](double v) { return oy + Trunc(v * s); };
    PoseFigureShape shape;
    const int left = Trunc(kPalmLeft * s), right = Trunc(kPalmRight * s);
    shape.palm = {ox + (leftHand ? s - right : left), py(kPalmTop), right - left,
                  Trunc(kPalmBottom * s) - Trunc(kPalmTop * s)};
    shape.stroke = std::max(1, Trunc(0.075 * s));
    const auto place = [&](const std::vector<Unit>& joints, FigureFinger& out) {
        for (const Unit& u : joints)
            out.joints.push_back({px(u.x), py(u.y)});
    };
    place(ThumbJoints(pose), shape.finger[0]);
    for (int f = 0; f < 4; ++f)
        place(FingerJoints(pose, f), shape.finger[f + 1]);
    return shape;
}

} // namespace display

namespace display {

CalibrationViewLayout CalibrationViewOf(int w, int h) {
    CalibrationViewLayout l;
    const int side = std::max(0, std::min(h, w * 2 / 5));
    l.figure = {0, (h - side) / 2, side, side};
    const int x0 = side + 8, rest = std::max(0, w - x0);
    for (int i = 0; i < 5; ++i) {
        const int top = h * i / 5, bottom = h * (i + 1) / 5;
        const int barH = std::max(1, (bottom - top) / 2);
        LiveRow& r = l.rows[i];
        r.name = {x0, x0 + rest * 22 / 100, top, bottom};
        r.bar = {x0 + rest * 24 / 100, top + (bottom - top - barH) / 2, rest * 56 / 100, barH};
        r.value = {x0 + rest * 82 / 100, x0 + rest - 6, top, bottom};
    }
    return l;
}

int ReadingX(double raw, const PixelRect& bar) {
    const double share = std::clamp(raw / 1023.0, 0.0, 1.0);
    return bar.x + Trunc(share * std::max(0, bar.width - 1));
}

} // namespace display
