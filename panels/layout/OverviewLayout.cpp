/*
 * Lays out the overview's tiles, finds the tile under a point, and works out keyboard moves and
 * scroll offsets. LayOutGrid picks the font and grid; the other grid functions read that TileGrid
 * and must get the same tile count to agree with it. Positions are in content coordinates, so a
 * caller with a scrolled view has to apply the offset itself. All sizes derive from the font's
 * measures, which lets a tile shrink or grow as a whole.
 */
#include "OverviewLayout.h"

#include <algorithm>
#include <cmath>

namespace overview {

int TilePadding(const TileFont& f) {
    return std::max(2, f.lineHeight / 4);
}

int TileGap(const TileFont& f) {
    return std::max(3, f.lineHeight / 3);
}

int TileMinWidth(const TileFont& f) {
    // The extra character is the blank column LayOutTile leaves between text and bars. With
    // 7-pixel characters and a line height of 16 this is 8 + 38 * 7 = 274.
    return 2 * TilePadding(f) + (kTextChars + 1 + kBarChars) * f.charWidth;
}

int TileHeight(const TileFont& f) {
    return 2 * TilePadding(f) + kTileLines * f.lineHeight;
}

namespace {
TileGrid GridFor(int count, int w, const TileFont& f) {
    TileGrid g;
    g.gap = TileGap(f);
    const int minW = TileMinWidth(f);
    // One gap is taken off first, so that each column then costs a tile plus a gap: 900 wide with
    // 274-pixel tiles and a gap of 5 gives 895 / 279 = 3 columns.
    const int fitting = std::max(1, (w - g.gap) / (minW + g.gap));
    // No more columns than tiles, so a few tiles share the whole width up to the stretch limit.
    g.columns = std::min(fitting, std::max(count, 1));
    const int share = (w - g.gap * (g.columns + 1)) / g.columns;
    g.tileWidth = std::max(1, std::min(share, static_cast<int>(minW * kMaxStretch)));
    g.tileHeight = TileHeight(f);
    g.rows = count > 0 ? (count + g.columns - 1) / g.columns : 0;
    g.contentHeight = g.rows > 0 ? g.gap + g.rows * (g.tileHeight + g.gap) : 0;
    return g;
}

bool Fits(const TileGrid& g, int w, int h, const TileFont& f) {
    // The width test matters for a single column, which GridFor grants even where it does not fit.
    return g.contentHeight <= h && TileMinWidth(f) + 2 * g.gap <= w;
}
} // namespace

TileGrid LayOutGrid(int count, int w, int h, const std::vector<TileFont>& fonts) {
    if (fonts.empty())
        return TileGrid();
    // Goes from the largest font down and stops before index 0, which is taken below without a
    // test.
    for (int i = static_cast<int>(fonts.size()) - 1; i > 0; --i) {
        TileGrid g = GridFor(count, w, fonts[i]);
        if (Fits(g, w, h, fonts[i])) {
            g.font = i;
            return g;
        }
    }
    TileGrid g = GridFor(count, w, fonts[0]);
    g.font = 0;
    return g;
}

PixelRect TileRect(const TileGrid& g, int index) {
    if (g.columns <= 0 || index < 0)
        return PixelRect();
    const int col = index % g.columns;
    const int row = index / g.columns;
    return {g.gap + col * (g.tileWidth + g.gap), g.gap + row * (g.tileHeight + g.gap), g.tileWidth,
            g.tileHeight};
}

TileBoxes LayOutTile(const PixelRect& tile, const TileFont& f) {
    TileBoxes b;
    b.frame = tile;
    const int pad = TilePadding(f);
    const int lh = f.lineHeight;
    const int cw = f.charWidth;
    const int x0 = tile.x + pad;
    const int y0 = tile.y + pad;
    const int right = tile.x + tile.width - pad;

    const int barsW = kBarChars * cw;
    b.bars = {right - barsW, y0, barsW, kTileLines * lh};
    // The max calls here and below keep the text boxes from getting negative widths in a tile
    // narrower than its minimum.
    const int textRight = std::max(x0, b.bars.x - cw);
    const int textW = textRight - x0;

    const int iconSide = std::max(1, lh - 2);
    b.icon = {x0, y0 + (lh - iconSide) / 2, iconSide, iconSide};
    const int labelX = std::min(textRight, x0 + iconSide + std::max(2, cw / 2));
    const int sideX = std::max(labelX, x0 + textW / 2);
    // The label stops one character short of the side text so that the two do not run together.
    b.label = {labelX, std::max(labelX, sideX - cw), y0, y0 + lh};
    b.side = {sideX, textRight, y0, y0 + lh};
    for (int l = 0; l < kLines; ++l) {
        const int top = y0 + (1 + l) * lh;
        b.line[l] = {x0, textRight, top, top + lh};
    }

    const int barGap = std::max(1, cw / 4);
    const int barW = std::max(1, (barsW - (kTileFingers - 1) * barGap) / kTileFingers);
    // What the division leaves goes in front, so the last bar ends at the tile's padding.
    const int spare = barsW - kTileFingers * barW - (kTileFingers - 1) * barGap;
    for (int i = 0; i < kTileFingers; ++i)
        b.barFrame[i] = {b.bars.x + spare + i * (barW + barGap), b.bars.y, barW, b.bars.height};
    return b;
}

PixelRect TileBar(const PixelRect& frame, float percent) {
    // NaN is tested first because clamp would let it through to the rounding.
    const float p = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    const int inner = std::max(0, frame.height - 2);
    const int h = static_cast<int>(std::lround(inner * p / 100.0f));
    // The bar grows up from the bottom, inside a one-pixel outline: a frame at y = 10, 52 high, at
    // 50 % gives a bar 25 high from y = 36.
    return {frame.x + 1, frame.y + 1 + inner - h, std::max(0, frame.width - 2), h};
}

int TileAt(const TileGrid& g, int count, int x, int y) {
    // Points in the leading gap must go here: integer division rounds toward zero and would put
    // them in column or row 0.
    if (g.columns <= 0 || x < g.gap || y < g.gap)
        return -1;
    const int stepX = g.tileWidth + g.gap;
    const int stepY = g.tileHeight + g.gap;
    const int col = (x - g.gap) / stepX;
    const int row = (y - g.gap) / stepY;
    // A remainder at or past the tile's size lies in the gap after it.
    if (col >= g.columns || (x - g.gap) % stepX >= g.tileWidth ||
        (y - g.gap) % stepY >= g.tileHeight)
        return -1;
    const int index = row * g.columns + col;
    return index < count ? index : -1;
}

int MoveFrom(const TileGrid& g, int count, int from, Move move, int viewHeight) {
    if (count <= 0 || g.columns <= 0)
        return -1;
    if (from < 0 || from >= count)
        return 0;
    const int cols = g.columns;
    const int col = from % cols;
    const int lastRow = (count - 1) / cols;
    const int row = from / cols;
    // At least one row, so the page keys still move in a view lower than a tile.
    const int pageRows = std::max(1, viewHeight / std::max(1, g.tileHeight + g.gap));
    switch (move) {
    case Move::Left:
        return col > 0 ? from - 1 : from;
    case Move::Right:
        return col < cols - 1 && from + 1 < count ? from + 1 : from;
    case Move::Up:
        return row > 0 ? from - cols : from;
    case Move::Down:
        if (from + cols < count)
            return from + cols;
        return row < lastRow ? count - 1 : from;
    case Move::Home:
        return 0;
    case Move::End:
        return count - 1;
    case Move::PageUp:
        return std::max(row - pageRows, 0) * cols + col;
    case Move::PageDown: {
        const int to = std::min(row + pageRows, lastRow) * cols + col;
        // The last row may be short: with 10 tiles in 4 columns, paging down from tile 3 can reach
        // 11, which becomes 9.
        return std::min(to, count - 1);
    }
    }
    return from;
}

int MaxScroll(const TileGrid& g, int viewHeight) {
    return std::max(0, g.contentHeight - viewHeight);
}

int ScrollToShow(const TileGrid& g, int index, int offset, int viewHeight) {
    const PixelRect r = TileRect(g, index);
    // The gaps around the tile count as part of it, so the first and last rows scroll right to the
    // content's ends.
    const int top = r.y - g.gap;
    const int bottom = r.y + r.height + g.gap;
    int to = offset;
    if (bottom > offset + viewHeight)
        to = bottom - viewHeight;
    if (top < to)
        to = top; // a tile taller than the view shows its top
    return std::clamp(to, 0, MaxScroll(g, viewHeight));
}

std::string ElideLabel(const std::string& utf8, int maxChars) {
    if (maxChars <= 0)
        return std::string();
    // Byte offsets where the code points start, up to one past the limit.
    std::size_t cut = std::string::npos;
    int chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a code point and are not counted.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue;
        // The cut leaves room for the ellipsis within the limit: "abcdef" at 4 becomes three
        // letters and the ellipsis, while "abcd" stays whole.
        if (chars == maxChars - 1)
            cut = i;
        // Returning at the first character past the limit avoids scanning the rest of a huge
        // label.
        if (++chars > maxChars)
            return utf8.substr(0, cut) + "\xE2\x80\xA6";
    }
    return utf8;
}

} // namespace overview
