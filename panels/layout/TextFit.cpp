#include "TextFit.h"

#include "Truncate.h"

#include <cmath>

namespace display {
namespace {
// 0.9 of the measuring size.
constexpr double kFitFactor = 12.6;

// One direction of the fit. An empty box with an empty text would divide 0 by 0; that
// direction then gives 0, like any empty box. Sizes beyond any screen are capped so that the
// conversion to int stays defined.
int FitOneDirection(int boxSize, int textSize) {
    const int extent = textSize == 0 ? boxSize : textSize;
    if (extent == 0)
        return 0;
    const double size = boxSize * kFitFactor / extent;
    constexpr double kCap = 1e6;
    if (!(std::fabs(size) < kCap))
        return size < 0 ? -static_cast<int>(kCap) : static_cast<int>(kCap);
    return Trunc(size);
}
} // namespace

int FitFontSize(int bw, int bh, int tw, int th) {
    const int sw = FitOneDirection(bw, tw);
    const int sh = FitOneDirection(bh, th);
    return sh < sw ? sh : sw;
}

int UsableFontSize(int fitted) {
    return fitted < 1 ? 1 : fitted;
}

PixelPoint CentredTextOrigin(const TextBox& box, int tw, int th) {
    const int bw = box.right - box.left;
    const int bh = box.bottom - box.top;
    return {bw / 2 + box.left - tw / 2, (bh - th) / 2 + box.top};
}

} // namespace display
