// A rendered hand's silhouette: the pixels that are not the background, and the few measures
// the render tests compare with tolerances (never exact pixels, which differ across drivers).
#pragma once

#include <cstdint>
#include <vector>

namespace handtest {

struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on; // row by row from the top
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty when right < left
};

// Pixels of `rgb` (w x h, RGB rows from the top) farther than `tolerance` (sum of the three
// channels' differences) from the background colour.
Mask MaskOf(const std::vector<uint8_t>& rgb, int w, int h, const uint8_t background[3],
            int tolerance = 24);
// The part of a mask from column x0 (inclusive) to x1 (exclusive).
Mask Columns(const Mask& m, int x0, int x1);
int Area(const Mask& m);
Box Bounds(const Mask& m);
// Shared pixels over pixels in either; 1 for two empty masks.
double Overlap(const Mask& a, const Mask& b);
Mask MirroredX(const Mask& m);
// Turned clockwise on screen by `deg` about the image's centre.
Mask TurnedClockwise(const Mask& m, double deg);

} // namespace handtest
