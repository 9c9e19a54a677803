/*
 * Checks the finger display's geometry and caption order as plain arithmetic, without a window or
 * a drawing context. Each case passes a column and a panel size and compares the returned box or
 * rectangle with whole pixels, so the rounding of every edge is pinned down. The pixel tests take
 * their sample points from the same functions and depend on these numbers.
 */
#include "FingerLayout.h"
#include "LayoutPrint.h"

#include <gtest/gtest.h>

#include <string>

using namespace display;

TEST(FingerLayout, ColumnsAt400x300) {
    const int lefts[] = {40, 112, 184, 256, 328};
    for (int col = 0; col < kFingerColumns; ++col) {
        const int l = lefts[col];
        EXPECT_EQ(FingerCaptionBox(col, 400, 300), (TextBox{l, l + 40, 15, 30})) << col;
        EXPECT_EQ(FingerFrame(col, 400, 300), (PixelRect{l, 36, 40, 240})) << col;
        EXPECT_EQ(FingerValueBox(col, 400, 300), (TextBox{l, l + 40, 279, 294})) << col;
    }
}

// At width 333 the fractions no longer come out whole: column 0 ends at 0.2 * 333 = 66.6, cut to
// 66, and the captions start at 0.05 * 250 = 12.5, cut to 12.
TEST(FingerLayout, ColumnsAt333x250TruncateEachTermOnItsOwn) {
    const TextBox captions[] = {{33, 66, 12, 25},
                                {93, 126, 12, 25},
                                {153, 186, 12, 25},
                                {213, 246, 12, 25},
                                {273, 306, 12, 25}};
    const int frameLefts[] = {33, 93, 153, 213, 273};
    for (int col = 0; col < kFingerColumns; ++col) {
        EXPECT_EQ(FingerCaptionBox(col, 333, 250), captions[col]) << col;
        EXPECT_EQ(FingerFrame(col, 333, 250), (PixelRect{frameLefts[col], 30, 33, 200})) << col;
    }
}

// Cutting left and width separately fails as well: 102 + 12 = 114.
TEST(FingerLayout, RightEdgeIsItsOwnConstantNotLeftPlusWidth) {
    // At W = 125, 0.92 W is 115 but (0.82 + 0.1) W truncates to 114.
    EXPECT_EQ(FingerCaptionBox(4, 125, 100).right, 115);
    EXPECT_EQ(FingerValueBox(4, 125, 100).right, 115);
}

// Top and height are cut separately from the unrounded height. At 25 percent that is 59.5, giving
// height 59 and top 274 - 59.5 = 214. Cutting goes towards zero, so 120 percent gives a top of
// -11.6, cut to -11.
TEST(FingerLayout, BarsAt400x300FollowThePercentUnclamped) {
    const struct {
        float percent;
        PixelRect bar;
    } cases[] = {
        {100, {40, 36, 40, 238}},                             // frame height less two pixels
        {50, {40, 155, 40, 119}},  {25, {40, 214, 40, 59}},   // bottom one pixel higher than at 50
        {0, {40, 274, 40, 0}},     {120, {40, -11, 40, 285}}, // out of the top of the panel
        {-10, {40, 297, 40, -23}},                            // negative height passed on
    };
    for (const auto& c : cases)
        EXPECT_EQ(FingerBar(0, c.percent, 400, 300), c.bar) << c.percent;
    EXPECT_EQ(FingerBar(3, 50, 400, 300), (PixelRect{256, 155, 40, 119}));
}

TEST(FingerLayout, CaptionOrderFollowsHandType) {
    const char* thumbFirst[] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    const char* littleFirst[] = {"Little", "Ring", "Middle", "Index", "Thumb"};
    const struct {
        bool haveGlove;
        int type;
        const char* const* expected;
    } cases[] = {
        {false, 0, thumbFirst}, {false, 1, thumbFirst}, // no glove: thumb first whatever type
        {true, 0, thumbFirst},  {true, 1, littleFirst}, {true, 7, littleFirst},
    };
    // The captions are wrapped in std::string so that their text is compared; two char pointers
    // would be compared by address. Type 7 shows that any type other than 0, not just 1, is
    // expected to put the little finger first.
    for (const auto& c : cases)
        for (int col = 0; col < kFingerColumns; ++col)
            EXPECT_EQ(std::string(FingerCaption(col, c.haveGlove, c.type)), c.expected[col])
                << "glove " << c.haveGlove << " type " << c.type << " column " << col;
}
