/*
 * Places the panel's boxes and shares out the list's column widths. The buttons hang from the
 * bottom edge and the list gets the height above them.
 */
#include "GloveListLayout.h"

#include "Truncate.h"

#include <algorithm>

namespace mgmt_layout {

namespace {
constexpr int kButtonHeight = 20;

Box Button(int width, int y) {
    return Box{0, y, width, kButtonHeight};
}
} // namespace

GloveListBoxes LayOutGloveList(int width, int height) {
    const int w = std::max(width, 0);
    GloveListBoxes b;
    b.list = Box{0, 0, w, std::max(height - kButtonsHeight, 0)};
    // Ten pixels separate this button from the other three, which touch each other. In a panel
    // lower than 100 pixels its y is negative.
    b.remove = Button(w, height - 100);
    b.start = Button(w, height - 70);
    b.stop = Button(w, height - 50);
    b.selfCal = Button(w, height - 30);
    return b;
}

std::array<int, 4> GloveListColumnWidths(int listClientWidth) {
    const double lw = std::max(listClientWidth, 0);
    return {Trunc(lw * 0.3), Trunc(lw * 0.25), Trunc(lw * 0.25), Trunc(lw * 0.2)};
}

std::array<int, 4> GloveListColumnWidths(int listClientWidth, const std::array<int, 4>& least) {
    std::array<int, 4> widths = GloveListColumnWidths(listClientWidth);
    bool cut = false;
    for (int c = 0; c < 4; ++c)
        cut = cut || widths[c] < least[c];
    if (!cut || listClientWidth <= 0)
        return widths;
    // Type, port and id need no more than their headings; the label takes what is left.
    int rest = listClientWidth;
    // Width 200 with least widths 50, 50, 70, 40: the last three take 160 and leave 40, so the
    // label gets its least 50 and the columns total 210.
    for (int c = 1; c < 4; ++c) {
        widths[c] = least[c];
        rest -= least[c];
    }
    widths[0] = std::max(least[0], rest);
    return widths;
}

} // namespace mgmt_layout
