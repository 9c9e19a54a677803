// Geometry of the glove list panel: the list on top, four full-width buttons under it.
#pragma once

#include <array>

namespace mgmt_layout {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct GloveListBoxes {
    Box list;
    Box remove;
    Box start;
    Box stop;
    Box selfCal;
};

// The four buttons' part of the panel's height, under the list.
constexpr int kButtonsHeight = 100;

// From the panel's client size. A panel lower than 100 pixels leaves the list 0 high; no size
// is ever negative (-1 would mean "keep the current size" to wx).
GloveListBoxes LayOutGloveList(int width, int height);

// Widths of the columns Label, Type, Com Port, ID from the list's client width.
std::array<int, 4> GloveListColumnWidths(int listClientWidth);
// The same where every column is at least as wide as its `least` (its heading): when the
// shares would cut one, Type, Com Port and ID get their least widths and the label the rest,
// never less than its own least (the list then scrolls sideways).
std::array<int, 4> GloveListColumnWidths(int listClientWidth, const std::array<int, 4>& least);

} // namespace mgmt_layout
