// Geometry of the Overview pane: one tile per glove, flowing into as many columns as fit, the
// largest font at which every tile fits (scrolled at the smallest when none does), and where
// each text, bar and mark goes inside a tile. Plain arithmetic, checked without a display.
#pragma once

#include "DisplayShapes.h"

#include <string>
#include <vector>

namespace overview {

using display::PixelRect;
using display::TextBox;

// A font as the tiles measure it.
struct TileFont {
    int pointSize = 0;
    int charWidth = 0;  // average width of a character of the tiles' texts, pixels
    int lineHeight = 0; // pixels
};

// A tile's parts in characters: the text column and the five finger bars beside it, as high
// as the label line and the three lines below it.
constexpr int kTextChars = 32;
constexpr int kBarChars = 5;
constexpr int kTileLines = 4;
constexpr int kTileFingers = 5;
// A tile is stretched to fill its column, never beyond this many times its smallest width.
constexpr double kMaxStretch = 1.5;

// The lines of a tile below its label: hand, port and state word; packets per second (or the
// time since the last packet) and lost; discarded and the calibration state.
enum Line { kHandState, kTraffic, kDiscardedCalibration, kLines };

struct TileBoxes {
    PixelRect frame; // the whole tile, its outline on the edge
    PixelRect icon;  // the link state's icon, first on the label line
    TextBox label;   // the label, the first half of its line after the icon
    TextBox side;    // the label line's second half: roll and pitch, or why they are old
    TextBox line[kLines];
    PixelRect bars;                   // the area of the five bars
    PixelRect barFrame[kTileFingers]; // finger i's frame, left to right
};

struct TileGrid {
    int font = -1; // index of the font chosen; -1 when none was offered
    int columns = 0;
    int rows = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    int gap = 0;           // between tiles and around them
    int contentHeight = 0; // every row with its gaps: the scroll range
};

int TilePadding(const TileFont& f);
int TileGap(const TileFont& f);
// The narrowest tile whose texts fit their columns, and every tile's height.
int TileMinWidth(const TileFont& f);
int TileHeight(const TileFont& f);

// The grid of `count` tiles in a pane of w x h: among `fonts` (in increasing size) the largest
// at which every tile fits, as many columns as fit; when none does, the smallest, its rows
// going on below the pane. A pane narrower than one tile still gets one column, the tile as
// wide as the pane allows.
TileGrid LayOutGrid(int count, int w, int h, const std::vector<TileFont>& fonts);
// Tile `index` in content coordinates (before scrolling), row by row.
PixelRect TileRect(const TileGrid& g, int index);
// Where everything goes inside `tile`.
TileBoxes LayOutTile(const PixelRect& tile, const TileFont& f);
// Bar of finger value `percent` (clamped to 0..100) inside its frame: a tile has no room for
// values beyond the frame.
PixelRect TileBar(const PixelRect& frame, float percent);

// The tile under (x, y) in content coordinates; -1 in a gap or past the last tile.
int TileAt(const TileGrid& g, int count, int x, int y);

enum class Move { Left, Right, Up, Down, Home, End, PageUp, PageDown };
// The tile the key leads to from `from` (-1: none yet, any key goes to the first); the edges
// hold, and Down in the last row's column with no tile below goes to the last tile.
int MoveFrom(const TileGrid& g, int count, int from, Move move, int viewHeight);
// The scroll offset that shows tile `index` whole, moving as little as it can from `offset`.
int ScrollToShow(const TileGrid& g, int index, int offset, int viewHeight);
// The largest offset that still fills the view.
int MaxScroll(const TileGrid& g, int viewHeight);

// A label cut to at most `maxChars` characters (never inside a UTF-8 sequence), its end
// replaced by an ellipsis when cut: a label from a file may be megabytes long.
std::string ElideLabel(const std::string& utf8, int maxChars);

} // namespace overview
