/*
 * Checks the accelerometer layout as plain arithmetic, without a window: sizes and values go in,
 * exact whole pixels come out. The diameter feeds the layout, and the layout's centres and zero
 * line then place the needles and bars. Expected numbers depend on where each calculation
 * truncates, so an equivalent formula can still fail here.
 */
#include "AccLayout.h"
#include "LayoutPrint.h"

#include <gtest/gtest.h>

using namespace display;

TEST(AccLayout, GaugeDiameterIsTheSmallerOfQuarterWidthAndSevenTenthsHeight) {
    // At 1000 x 200 the height decides, 140 against 250. At 399 wide the quarter, 99.75, is cut to
    // 99, and a height of 1 gives 0.
    const struct {
        int w, h, d;
    } cases[] = {{800, 600, 200}, {1000, 200, 140}, {1920, 1080, 480}, {399, 1000, 99}, {10, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GaugeDiameter(c.w, c.h), c.d) << c.w << "x" << c.h;
}

TEST(AccLayout, At800x600) {
    const AccLayout l = ComputeAccLayout(800, 600, GaugeDiameter(800, 600));
    EXPECT_EQ(l.r, 100);
    EXPECT_EQ((PixelPoint{l.rollX, l.cy}), (PixelPoint{132, 300}));
    EXPECT_EQ((PixelPoint{l.pitchX, l.cy}), (PixelPoint{396, 300}));
    EXPECT_EQ(l.zeroX, 660);
    EXPECT_EQ(l.halfBar, 80);
    // The rows are 180 pixels apart, three tenths of the height. Each frame reaches halfBar to
    // both sides of zeroX: 660 - 80 = 580, width 160.
    const int tops[] = {90, 270, 450};
    for (int axis = 0; axis < kAccAxes; ++axis)
        EXPECT_EQ(l.axisFrame[axis], (PixelRect{580, tops[axis], 160, 60})) << axis;
    EXPECT_EQ(l.rollCaption, (TextBox{40, 224, 12, 72}));
    EXPECT_EQ(l.pitchCaption, (TextBox{304, 488, 12, 72}));
    EXPECT_EQ(l.axisCaption[0], (TextBox{548, 772, 30, 78}));
    EXPECT_EQ(l.axisCaption[2], (TextBox{548, 772, 390, 438}));
    EXPECT_EQ(l.rollValue, (TextBox{40, 224, 522, 588}));
    EXPECT_EQ(l.pitchValue, (TextBox{304, 488, 522, 588}));
    EXPECT_EQ(l.axisValue[0], (TextBox{756, 784, 90, 138}));
    EXPECT_EQ(l.axisValue[1], (TextBox{756, 784, 270, 318}));
}

TEST(AccLayout, DiameterComesFromTheCallerNotTheSize) {
    // Before the first size event the panel draws with 100 whatever its size.
    EXPECT_EQ(ComputeAccLayout(800, 600, kInitialGaugeDiameter).r, 50);
    EXPECT_EQ(ComputeAccLayout(1000, 200, GaugeDiameter(1000, 200)).r, 70);
}

TEST(AccLayout, TermsAreDividedSeparately) {
    // W*33/100 + W*33/200 is 148 at W = 302, while W*99/200 would be 149.
    EXPECT_EQ(ComputeAccLayout(302, 200, 50).pitchX, 148);
    // 302 * 66 / 100 is cut to 199 and 302 * 33 / 200 to 49, making 248; a single division, 302 *
    // 165 / 200, would give 249.
    EXPECT_EQ(ComputeAccLayout(302, 200, 50).zeroX, 199 + 49);
}

TEST(AccLayout, NeedleIsAFullDiameterClockwiseOnScreen) {
    // Single precision and 3.1415 for pi: 90 degrees starts at x 131, not 132, and 30 degrees
    // ends at y 349, where double precision would give 350.
    const struct {
        float degrees;
        PixelLine line;
    } cases[] = {
        {0, {{32, 300}, {232, 300}}},   {90, {{131, 200}, {132, 400}}},
        {30, {{45, 250}, {218, 349}}},  {45, {{61, 229}, {202, 370}}},
        {-45, {{61, 370}, {202, 229}}},
    };
    // At 0 degrees the line runs from the left rim to the right; y grows downwards, so 90 runs
    // from top to bottom. At 45 degrees the offset is 70.7, and 132 - 70.7 and 132 + 70.7 are cut
    // to 61 and 202.
    for (const auto& c : cases)
        EXPECT_EQ(Needle(132, 300, 100, c.degrees), c.line) << c.degrees;
}

TEST(AccLayout, BarsRunFromTheZeroLine) {
    // With halfBar 80 standing for 3.0, a value of 1.5 is 40 pixels wide. Negative values keep a
    // positive width and move the left edge instead: 660 - 40 = 620.
    const AccLayout l = ComputeAccLayout(800, 600, 200);
    const struct {
        int axis;
        float v;
        PixelRect bar;
    } cases[] = {
        {0, 1.5f, {660, 90, 40, 60}},   {1, -1.5f, {620, 270, 40, 60}},
        {2, 3.0f, {660, 450, 80, 60}},  {0, -3.0f, {580, 90, 80, 60}},
        {0, 0.0f, {660, 90, 0, 60}},    {1, 6.0f, {660, 270, 160, 60}}, // past the frame
        {2, -0.01f, {659, 450, 0, 60}}, // f = -0.27: left edge truncates to 659, width 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(AxisBar(l, c.axis, c.v), c.bar) << c.axis << " " << c.v;
    // 3.0 fills exactly one half of the frame.
    EXPECT_EQ(l.axisFrame[0].x + l.axisFrame[0].width / 2, l.zeroX);
    EXPECT_EQ(AxisBar(l, 0, 3.0f).width, l.axisFrame[0].width / 2);
}
