#include "LayoutPrint.h"
#include "TextFit.h"

#include <gtest/gtest.h>

#include <climits>

using namespace display;

TEST(TextFit, SizeIsTheSmallerOfTheTwoDirections) {
    const struct {
        int bw, bh, tw, th, size;
    } cases[] = {
        {100, 100, 50, 25, 25}, // half the width, quarter the height: 25 from width, 50 height
        {100, 40, 0, 10, 12},   // no width: that direction gives trunc(12.6)
        {100, 40, 50, 0, 12},   // no height
        {10, 100, 100, 10, 1},  // trunc(1.26)
        {5, 100, 100, 10, 0},   // below one point: left to the caller to raise
        {-10, 20, 30, 10, -4},  // a reversed box fits to a negative size
        {0, 40, 0, 10, 0},      // empty box and empty text: 0, not 0/0
        {184, 60, 30, 17, 44},  // "Roll" at 800 x 600: height decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitFontSize(c.bw, c.bh, c.tw, c.th), c.size)
            << c.bw << "x" << c.bh << " text " << c.tw << "x" << c.th;
}

TEST(TextFit, AbsurdBoxesStayInRange) {
    EXPECT_EQ(FitFontSize(INT_MAX, INT_MAX, 1, 1), 1000000);
    EXPECT_EQ(FitFontSize(INT_MIN, 10, 1, 1), -1000000);
}

TEST(TextFit, UsableSizeIsAtLeastOnePoint) {
    const struct {
        int fitted, usable;
    } cases[] = {{25, 25}, {1, 1}, {0, 1}, {-4, 1}, {INT_MIN, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(UsableFontSize(c.fitted), c.usable) << c.fitted;
}

TEST(TextFit, OriginCentresWithHalvesTruncatedTowardZero) {
    const struct {
        TextBox box;
        int tw, th;
        PixelPoint at;
    } cases[] = {
        {{40, 224, 12, 72}, 50, 20, {107, 32}},
        {{0, 11, 0, 11}, 4, 4, {3, 3}},
        {{10, 20, 10, 20}, 15, 15, {8, 8}}, // text wider than the box: (10-15)/2 is -2, not -3
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredTextOrigin(c.box, c.tw, c.th), c.at) << c.box;
}
