// Fitting a text into a box: the font size from the text's extent at the measuring size, and
// the top-left corner that centres the text.
#pragma once

#include "DisplayShapes.h"

namespace display {

// Point size the text is measured at before fitting.
constexpr int kMeasureFontSize = 14;

// Fitted size from the extent (tw, th) measured at kMeasureFontSize: 0.9 of the size that
// would fill the box, the smaller of the width and height fits. An extent of 0 counts as
// the box's own size in that direction. The result may be 0 or negative for tiny boxes.
int FitFontSize(int bw, int bh, int tw, int th);
// The size a font can actually be made with: never below 1 point.
int UsableFontSize(int fitted);
// Top-left corner of a text of extent (tw, th) centred in `box`.
PixelPoint CentredTextOrigin(const TextBox& box, int tw, int th);

} // namespace display
