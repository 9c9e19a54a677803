// Geometry of the glove management panels, without a display.
#include "AddGloveLayout.h"
#include "GloveListLayout.h"

#include <gtest/gtest.h>

using namespace mgmt_layout;

namespace {

::testing::AssertionResult IsBox(const Box& b, int x, int y, int w, int h) {
    if (b.x == x && b.y == y && b.width == w && b.height == h)
        return ::testing::AssertionSuccess();
    // The message gives both the box found and the box wanted, so a failed EXPECT_TRUE shows which
    // edge is off.
    return ::testing::AssertionFailure()
           << "(" << b.x << "," << b.y << ") " << b.width << "x" << b.height << ", want (" << x
           << "," << y << ") " << w << "x" << h;
}

// The buttons hang from the bottom edge: at height 400 they start 100, 70, 50 and 30 above it. The
// list gets the 300 that remain, with a gap of 10 under Remove and 10 free at the bottom.
TEST(GloveListLayout, ListAboveFourButtons) {
    const GloveListBoxes b = LayOutGloveList(300, 400);
    EXPECT_TRUE(IsBox(b.list, 0, 0, 300, 300));
    EXPECT_TRUE(IsBox(b.remove, 0, 300, 300, 20));
    EXPECT_TRUE(IsBox(b.start, 0, 330, 300, 20));
    EXPECT_TRUE(IsBox(b.stop, 0, 350, 300, 20));
    EXPECT_TRUE(IsBox(b.selfCal, 0, 370, 300, 20));
}

TEST(GloveListLayout, LowPanelLeavesTheListNoHeightAndNoNegativeSize) {
    for (int h : {100, 99, 60, 0, -5}) {
        SCOPED_TRACE(h);
        const GloveListBoxes b = LayOutGloveList(120, h);
        EXPECT_TRUE(IsBox(b.list, 0, 0, 120, 0));
        // The buttons keep their distance from the bottom even where that puts them above the top
        // edge: at height 60 Remove lies at y = -40.
        EXPECT_TRUE(IsBox(b.remove, 0, h - 100, 120, 20));
        EXPECT_TRUE(IsBox(b.selfCal, 0, h - 30, 120, 20));
    }
    EXPECT_EQ(LayOutGloveList(-3, 400).start.width, 0);
    EXPECT_EQ(LayOutGloveList(0, 101).list.height, 1);
}

TEST(GloveListLayout, ColumnWidthsAreTruncatedShares) {
    struct Case {
        int lw;
        std::array<int, 4> want;
    };
    // The shares are 30, 25, 25 and 20 percent. Each is cut down, not rounded, so their sum stays
    // within the list: 296 of 299.
    const Case cases[] = {
        {400, {120, 100, 100, 80}}, {299, {89, 74, 74, 59}}, // 89.7, 74.75, 74.75, 59.8
        {3, {0, 0, 0, 0}},          {0, {0, 0, 0, 0}},
        {-10, {0, 0, 0, 0}}, // -1 and -2 would mean automatic widths to wx
    };
    for (const Case& c : cases)
        EXPECT_EQ(GloveListColumnWidths(c.lw), c.want) << "list width " << c.lw;
}

TEST(GloveListLayout, ColumnsAreNeverNarrowerThanTheirHeadings) {
    const std::array<int, 4> headings = {50, 42, 72, 28};
    struct Case {
        const char* name;
        int lw;
        std::array<int, 4> want;
    };
    // At 236 the plain shares are 70, 59, 59 and 47, but Com Port needs 72. The last three columns
    // then take their heading widths, 142 together, and the label gets 236 - 142 = 94. At 100
    // nothing would be left for it, so it keeps its 50 and the columns overrun the list.
    const Case cases[] = {
        {"the shares leave every heading whole", 400, {120, 100, 100, 80}},
        {"Com Port would be cut: the label takes the rest", 236, {94, 42, 72, 28}},
        {"the label still fits its heading", 195, {53, 42, 72, 28}},
        {"no room for all: each its heading", 100, {50, 42, 72, 28}},
        {"no list", 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GloveListColumnWidths(c.lw, headings), c.want) << c.name;
    // Without headings to keep whole, the shares as they are.
    for (int lw : {400, 299, 236, 3})
        EXPECT_EQ(GloveListColumnWidths(lw, {0, 0, 0, 0}), GloveListColumnWidths(lw)) << lw;
}

TEST(AddGloveLayout, GridHoldsFourRowsAndTheButtonSitsBelow) {
    // The grid is four row heights plus 10: 4 * 20 + 10 = 90 here, 4 * 27 + 10 = 118 below. The
    // button stays 20 high at either row height.
    AddGloveBoxes b = LayOutAddGlove(250, 20);
    EXPECT_TRUE(IsBox(b.grid, 0, 0, 250, 90));
    EXPECT_TRUE(IsBox(b.add, 0, 90, 250, 20));
    b = LayOutAddGlove(180, 27);
    EXPECT_TRUE(IsBox(b.grid, 0, 0, 180, 118));
    EXPECT_TRUE(IsBox(b.add, 0, 118, 180, 20));
}

} // namespace
