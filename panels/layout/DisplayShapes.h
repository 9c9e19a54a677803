// Plain shapes the live displays compute before drawing: no wx, so the geometry can be
// checked without a display.
#pragma once

namespace display {

// A text box as left, right, top, bottom.
struct TextBox {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// A rectangle as x, y, width, height; width and height may be zero or negative.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct PixelLine {
    PixelPoint from;
    PixelPoint to;
};

inline bool operator==(const TextBox& a, const TextBox& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
inline bool operator==(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator==(const PixelPoint& a, const PixelPoint& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(const PixelLine& a, const PixelLine& b) {
    return a.from == b.from && a.to == b.to;
}

} // namespace display
