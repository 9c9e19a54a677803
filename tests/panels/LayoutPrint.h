// Readable failure output for the display shapes.
#pragma once

#include "DisplayShapes.h"

#include <ostream>

namespace display {
// Prints edges, not a size: box(40, 224, 12, 72) spans x 40 to 224. GoogleTest finds these
// operators by argument-dependent lookup, so they must stay in the shapes' namespace.
inline std::ostream& operator<<(std::ostream& os, const TextBox& b) {
    return os << "box(" << b.left << ", " << b.right << ", " << b.top << ", " << b.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
    return os << "rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const PixelPoint& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
// Uses the point operator twice, giving (32, 300)-(232, 300).
inline std::ostream& operator<<(std::ostream& os, const PixelLine& l) {
    return os << l.from << "-" << l.to;
}
} // namespace display
