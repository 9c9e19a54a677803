// The Overview's tiles: the grid for 1, 2, 8 and 64 gloves in narrow and wide panes, the font
// chosen, where each part of a tile goes, hits, keys, scrolling and long labels.
#include "OverviewLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace overview;

namespace {

// Three sizes as a screen measures them: 7, 9 and 11 points.
const std::vector<TileFont> kFonts = {{7, 6, 11}, {9, 7, 14}, {11, 8, 17}};

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

PixelRect RectOf(const TextBox& b) {
    return {b.left, b.top, b.right - b.left, b.bottom - b.top};
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(OverviewLayout, GridForEveryCountAndPane) {
    const struct {
        const char* name;
        int count, w, h;
        int font, columns, rows, tileWidth;
    } cases[] = {
        // A pane docked at the side: one column, the largest font that keeps all in view.
        {"1 glove, narrow", 1, 330, 500, 2, 1, 1, 320},
        {"8 gloves, narrow", 8, 330, 540, 1, 1, 8, 322},
        {"64 gloves, narrow: scrolled", 64, 330, 500, 0, 1, 64, 324},
        // Wide: as many columns as fit, stretched, the largest font that keeps all in view.
        {"2 gloves, wide and low", 2, 800, 300, 2, 2, 1, 392},
        {"8 gloves, wide", 8, 1900, 1000, 2, 5, 2, 374},
        {"64 gloves, wide: a smaller font, more columns", 64, 1900, 1000, 1, 6, 11, 312},
        {"64 gloves, wide and lower: the smallest", 64, 1900, 600, 0, 8, 8, 234},
        // One glove never stretches across a wide pane.
        {"1 glove, wide", 1, 1900, 1000, 2, 1, 1, 468},
        // Narrower than any tile: one column, as wide as the pane allows.
        {"2 gloves, narrower than a tile", 2, 200, 400, 0, 1, 2, 194},
        {"no gloves", 0, 800, 600, 2, 1, 0, 468},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TileGrid g = LayOutGrid(c.count, c.w, c.h, kFonts);
        EXPECT_EQ(g.font, c.font);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.tileWidth, c.tileWidth);
        EXPECT_EQ(g.tileHeight, TileHeight(kFonts[g.font]));
        if (g.font + 1 < static_cast<int>(kFonts.size()) && c.count > 0) {
            const TileFont& larger = kFonts[g.font + 1];
            const bool largerFits = LayOutGrid(c.count, c.w, c.h, {larger}).contentHeight <= c.h &&
                                    TileMinWidth(larger) + 2 * TileGap(larger) <= c.w;
            EXPECT_FALSE(largerFits) << "a larger font would have fitted";
        }
        // Tiles lie in the pane, apart, in reading order, and a click on one finds it.
        const PixelRect pane{0, 0, c.w, g.contentHeight};
        for (int i = 0; i < c.count; ++i) {
            const PixelRect r = TileRect(g, i);
            EXPECT_TRUE(Inside(r, pane)) << i;
            if (i > 0) {
                const PixelRect before = TileRect(g, i - 1);
                EXPECT_FALSE(Overlap(r, before)) << i;
                EXPECT_TRUE(r.y > before.y || (r.y == before.y && r.x > before.x)) << i;
            }
            EXPECT_EQ(TileAt(g, c.count, r.x + r.width / 2, r.y + r.height / 2), i);
            EXPECT_EQ(TileAt(g, c.count, r.x, r.y), i) << "top left corner";
            EXPECT_EQ(TileAt(g, c.count, r.x + r.width - 1, r.y + r.height - 1), i);
            EXPECT_EQ(TileAt(g, c.count, r.x + r.width, r.y), -1) << "the gap beside it";
        }
        EXPECT_EQ(TileAt(g, c.count, 1, 1), -1) << "the margin";
        if (c.count > 0) {
            const PixelRect last = TileRect(g, c.count - 1);
            EXPECT_EQ(g.contentHeight, last.y + last.height + g.gap);
        }
    }
}

TEST(OverviewLayout, PartsOfATileStayApartAndInside) {
    const struct {
        const char* name;
        PixelRect tile;
        int font;
    } cases[] = {
        {"smallest tile, small font", {3, 3, TileMinWidth(kFonts[0]), TileHeight(kFonts[0])}, 0},
        {"stretched, large font", {5, 86, 612, TileHeight(kFonts[2])}, 2},
        {"narrower than the texts need", {3, 3, 194, TileHeight(kFonts[0])}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TileFont& f = kFonts[c.font];
        const TileBoxes b = LayOutTile(c.tile, f);
        EXPECT_EQ(b.frame, c.tile);
        std::vector<std::pair<std::string, PixelRect>> parts = {{"icon", b.icon},
                                                                {"label", RectOf(b.label)},
                                                                {"side", RectOf(b.side)},
                                                                {"bars", b.bars}};
        for (int i = 0; i < kLines; ++i)
            parts.push_back({"line " + std::to_string(i), RectOf(b.line[i])});
        for (const auto& [name, r] : parts) {
            EXPECT_TRUE(Inside(r, c.tile) || (r.width == 0 && c.tile.width < TileMinWidth(f)))
                << name;
            EXPECT_GE(r.width, 0) << name;
        }
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                if (parts[i].second.width > 0 && parts[j].second.width > 0) {
                    EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                        << parts[i].first << " / " << parts[j].first;
                }
        // The label line: the label, then roll and pitch (or the reason) on its second half.
        EXPECT_LT(b.label.right, b.side.left);
        EXPECT_EQ(b.side.top, b.label.top);
        EXPECT_EQ(b.side.right, b.line[0].right);
        EXPECT_NEAR(b.side.right - b.side.left, (b.line[0].right - b.line[0].left) / 2, 1);
        // Five bars side by side inside the bar area, their last one at its right edge.
        for (int i = 0; i < kTileFingers; ++i) {
            EXPECT_TRUE(Inside(b.barFrame[i], b.bars)) << "bar " << i;
            if (i > 0) {
                EXPECT_GT(b.barFrame[i].x, b.barFrame[i - 1].x + b.barFrame[i - 1].width - 1);
            }
        }
        EXPECT_EQ(b.barFrame[4].x + b.barFrame[4].width, b.bars.x + b.bars.width);
        if (c.tile.width >= TileMinWidth(f)) {
            // Each line holds its characters; the bars run from the label to the last line.
            for (int i = 0; i < kLines; ++i)
                EXPECT_GE(b.line[i].right - b.line[i].left, kTextChars * f.charWidth) << i;
            EXPECT_EQ(b.line[kDiscardedCalibration].bottom, b.bars.y + b.bars.height);
            EXPECT_EQ(b.label.top, b.bars.y);
        }
    }
}

TEST(OverviewLayout, BarsFillTheirFrameByPercent) {
    const PixelRect frame{10, 20, 8, 52}; // 50 pixels inside the outline
    const struct {
        float percent;
        PixelRect bar;
    } cases[] = {
        {0, {11, 71, 6, 0}},   {100, {11, 21, 6, 50}}, {50, {11, 46, 6, 25}},
        {33, {11, 54, 6, 17}}, {150, {11, 21, 6, 50}}, {-20, {11, 71, 6, 0}},
        {NAN, {11, 71, 6, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TileBar(frame, c.percent), c.bar) << c.percent;
}

TEST(OverviewLayout, KeysMoveOverTheGrid) {
    // 10 tiles in 4 columns: rows 0-3, 4-7, 8-9.
    TileGrid g;
    g.columns = 4;
    g.rows = 3;
    g.tileWidth = 100;
    g.tileHeight = 50;
    g.gap = 5;
    g.contentHeight = 5 + 3 * 55;
    const int view = 120; // two rows
    const struct {
        int from;
        Move move;
        int to;
    } cases[] = {
        {-1, Move::Right, 0}, {0, Move::Left, 0},   {0, Move::Right, 1},    {3, Move::Right, 3},
        {4, Move::Left, 4},   {5, Move::Up, 1},     {1, Move::Up, 1},       {1, Move::Down, 5},
        {6, Move::Down, 9},   {9, Move::Down, 9},   {8, Move::Right, 9},    {9, Move::Right, 9},
        {5, Move::Home, 0},   {2, Move::End, 9},    {1, Move::PageDown, 9}, {0, Move::PageDown, 8},
        {9, Move::PageUp, 1}, {6, Move::PageUp, 2}, {12, Move::Up, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveFrom(g, 10, c.from, c.move, view), c.to)
            << "from " << c.from << " move " << static_cast<int>(c.move);
    EXPECT_EQ(MoveFrom(g, 0, -1, Move::Down, view), -1) << "no tiles";
}

TEST(OverviewLayout, ScrollShowsTheTileMovedTo) {
    TileGrid g;
    g.columns = 1;
    g.rows = 10;
    g.tileWidth = 100;
    g.tileHeight = 50;
    g.gap = 5;
    g.contentHeight = 5 + 10 * 55; // 555
    const int view = 120;
    const struct {
        int index, offset, to;
    } cases[] = {
        {0, 0, 0},     // in view
        {2, 0, 50},    // below: its bottom gap at the view's foot
        {1, 200, 55},  // above: its top gap at the view's top
        {9, 0, 435},   // the last: the end of the content
        {4, 180, 180}, // already whole in view
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollToShow(g, c.index, c.offset, view), c.to) << c.index;
    EXPECT_EQ(MaxScroll(g, view), 435);
    EXPECT_EQ(MaxScroll(g, 1000), 0);
}

TEST(OverviewLayout, LongLabelsAreCutWithAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        std::string label;
        int max;
        std::string shown;
    } cases[] = {
        {"glove 1", 10, "glove 1"},
        {"exactly10!", 10, "exactly10!"},
        {std::string(300000, 'x'), 10, std::string(9, 'x') + ellipsis},
        // Never inside a character of several bytes.
        {"\xC3\x84rmel-Handschuh", 5, "\xC3\x84rme" + ellipsis},
        {"\xE6\x89\x8B\xE5\xA5\x97\xE5\xB7\xA6", 2, "\xE6\x89\x8B" + ellipsis},
        {"anything", 0, ""},
        {"", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElideLabel(c.label, c.max), c.shown) << c.label.substr(0, 20) << " " << c.max;
}

} // namespace
