#include "FingerLayout.h"

#include "Truncate.h"

namespace display {
namespace {
// Each edge is a constant of its own: 0.92 differs from 0.82 + 0.1 in the last bit, which
// can move a truncated edge by a pixel.
constexpr double kLeft[kFingerColumns] = {0.10, 0.28, 0.46, 0.64, 0.82};
constexpr double kRight[kFingerColumns] = {0.20, 0.38, 0.56, 0.74, 0.92};

constexpr const char* kThumbFirst[kFingerColumns] = {"Thumb", "Index", "Middle", "Ring", "Little"};
constexpr const char* kLittleFirst[kFingerColumns] = {"Little", "Ring", "Middle", "Index", "Thumb"};

TextBox ColumnBox(int column, int w, double top, double bottom, int h) {
    return {Trunc(kLeft[column] * w), Trunc(kRight[column] * w), Trunc(top * h), Trunc(bottom * h)};
}
} // namespace

TextBox FingerCaptionBox(int column, int w, int h) {
    return ColumnBox(column, w, 0.05, 0.1, h);
}

TextBox FingerValueBox(int column, int w, int h) {
    return ColumnBox(column, w, 0.93, 0.98, h);
}

TextBox FingerUnitBox(int column, int w, int h) {
    const TextBox v = FingerValueBox(column, w, h);
    return {v.right, v.right + Trunc(0.05 * w), v.top, v.bottom};
}

PixelRect FingerFrame(int column, int w, int h) {
    return {Trunc(kLeft[column] * w), Trunc(0.12 * h), Trunc(0.1 * w), Trunc(0.8 * h)};
}

PixelRect FingerBar(int column, float percent, int w, int h) {
    // The top is kept in single precision; the y position and the height are truncated
    // separately, so the bottom edge may wander by one pixel between values.
    const double p = percent;
    const float top = static_cast<float>(0.12 * h + (0.8 * h - 2) * (100 - p) / 100);
    return {Trunc(kLeft[column] * w), Trunc(top), Trunc(0.1 * w),
            Trunc((0.8 * h - 2 - top) + 0.12 * h)};
}

const char* FingerCaption(int column, bool haveGlove, int handType) {
    const bool thumbFirst = !haveGlove || handType == 0;
    return thumbFirst ? kThumbFirst[column] : kLittleFirst[column];
}

} // namespace display
