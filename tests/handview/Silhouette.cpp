/*
 * Turns a rendered RGB image into a mask of the pixels that differ from the background, then
 * measures, cuts, mirrors, turns and compares such masks. MaskOf writes only 0 or 1, which Area's
 * count relies on. Pixels are looked up through Mask::At, where a position outside the image
 * counts as off, so masks of unequal size can be compared and a turn can sample beyond the edge.
 */
#include "Silhouette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace handtest {

Mask MaskOf(const std::vector<uint8_t>& rgb, int w, int h, const uint8_t background[3],
            int tolerance) {
    Mask m;
    m.w = w;
    m.h = h;
    m.on.assign(size_t(w) * h, 0);
    // A buffer that is too short gives a mask with no pixel on, instead of a read past its end.
    if (rgb.size() < size_t(w) * h * 3)
        return m;
    for (size_t i = 0; i < m.on.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(int(rgb[i * 3 + c]) - int(background[c]));
        m.on[i] = d > tolerance;
    }
    return m;
}

Mask Columns(const Mask& m, int x0, int x1) {
    Mask out;
    out.w = x1 - x0;
    out.h = m.h;
    out.on.assign(size_t(out.w) * out.h, 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = x0; x < x1; ++x)
            out.on[y * out.w + (x - x0)] = m.At(x, y);
    return out;
}

int Area(const Mask& m) {
    return int(std::count(m.on.begin(), m.on.end(), 1));
}

Box Bounds(const Mask& m) {
    // Starts inside out, so the first pixel found sets all four sides; with none, right stays
    // below left, which marks the box empty.
    Box b{m.w, m.h, -1, -1};
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.At(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

double Overlap(const Mask& a, const Mask& b) {
    int both = 0, either = 0;
    for (int y = 0; y < std::max(a.h, b.h); ++y)
        for (int x = 0; x < std::max(a.w, b.w); ++x) {
            const bool p = a.At(x, y), q = b.At(x, y);
            both += p && q;
            either += p || q;
        }
    return either ? double(both) / either : 1.0;
}

Mask MirroredX(const Mask& m) {
    Mask out = m;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            out.on[y * m.w + x] = m.At(m.w - 1 - x, y);
    return out;
}

Mask TurnedClockwise(const Mask& m, double deg) {
    Mask out = m;
    const double r = deg * M_PI / 180, c = std::cos(r), s = std::sin(r);
    const double cx = m.w / 2.0, cy = m.h / 2.0;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // Screen y grows downward, so clockwise is the positive turn here; sample back.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // At 90 degrees sx = dy + cx and sy = cy - dx, so in a 400 x 400 mask the top middle
            // pixel (200, 0) reads (0, 199), the left middle.
            const double sx = c * dx + s * dy + cx, sy = -s * dx + c * dy + cy;
            // A cast alone would pull -0.5 up to 0 and repeat the edge pixels outside the image;
            // floor gives -1, which is off.
            out.on[y * m.w + x] = m.At(int(std::floor(sx)), int(std::floor(sy)));
        }
    return out;
}

} // namespace handtest
