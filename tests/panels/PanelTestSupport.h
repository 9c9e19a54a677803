// Helpers for the display tests: a project with one glove, off-screen renders and pixel checks.
#pragma once

#include "DisplayShapes.h"
#include "Project.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>

namespace paneltest {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kGrey{70, 70, 70};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlack{0, 0, 0};
// Untouched target pixels: anything a paint writes differs from it.
constexpr Rgb kUnpainted{255, 0, 255};

inline Rgb At(const wxImage& img, int x, int y) {
    return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}

// Clearly green, allowing for anti-aliased edges of thin or slanted lines.
inline bool Greenish(const Rgb& c) {
    return c.g >= 150 && c.r <= 100 && c.b <= 100;
}
inline bool Whitish(const Rgb& c) {
    return c.r >= 200 && c.g >= 200 && c.b >= 200;
}

// Pixels inside the box (left, right, top, bottom exclusive) that satisfy `pred`.
inline int Count(const wxImage& img, const display::TextBox& box,
                 const std::function<bool(const Rgb&)>& pred) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (pred(At(img, x, y)))
                ++n;
    return n;
}

// A w x h bitmap filled with kUnpainted, handed to `draw` through a memory context.
inline wxImage Render(int w, int h, const std::function<void(wxMemoryDC&)>& draw) {
    wxBitmap bitmap(w, h, -1);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(kUnpainted.r, kUnpainted.g, kUnpainted.b)));
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// Ten identical packets: every finger reads `finger` (0..1023), the accelerometer rests.
inline void FeedFingers(DataGlove& glove, int finger) {
    unsigned char payload[DataGlove::kPayloadSize] = {};
    for (int j = 0; j < DataGlove::kFingers; ++j) {
        payload[6 + 2 * j] = static_cast<unsigned char>(finger & 0xFF);
        payload[7 + 2 * j] = static_cast<unsigned char>(finger >> 8);
    }
    for (int i = 0; i < 10; ++i)
        glove.Decode(payload);
}

inline void SetValues(DataGlove& glove, const std::array<float, 5>& percent, float roll,
                      float pitch, const std::array<float, 3>& acc) {
    std::lock_guard<std::mutex> guard(glove.lock);
    for (int j = 0; j < DataGlove::kFingers; ++j)
        glove.percent[j] = percent[j];
    glove.roll = roll;
    glove.pitch = pitch;
    for (int j = 0; j < DataGlove::kAxes; ++j)
        glove.acc[j] = acc[j];
}

} // namespace paneltest
