// Geometry of the finger panel: five columns of caption, frame, bar and value, each a fixed
// fraction of the client area W x H, every term truncated toward zero on its own.
#pragma once

#include "DisplayShapes.h"

namespace display {

constexpr int kFingerColumns = 5;

TextBox FingerCaptionBox(int column, int w, int h);
TextBox FingerValueBox(int column, int w, int h);
// Right of a value box, in the gap before the next column: its unit, "%".
TextBox FingerUnitBox(int column, int w, int h);
PixelRect FingerFrame(int column, int w, int h);
// The bar of a percentage, standing on 0.92 H - 2; not clamped, so values above 100 rise
// past the frame and values below 0 give a negative height.
PixelRect FingerBar(int column, float percent, int w, int h);

// Untranslated caption of a column. Thumb first with no glove or hand type 0 (right),
// little finger first for any other hand type.
const char* FingerCaption(int column, bool haveGlove, int handType);

} // namespace display
