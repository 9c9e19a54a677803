#include "AddGloveLayout.h"

#include <algorithm>

namespace mgmt_layout {

AddGloveBoxes LayOutAddGlove(int width, int rowHeight) {
    const int w = std::max(width, 0);
    // Four rows (heading, label, type, port) and a 10-pixel margin.
    const int gridHeight = std::max(4 * rowHeight + 10, 0);
    return AddGloveBoxes{Box{0, 0, w, gridHeight}, Box{0, gridHeight, w, 20}};
}

Box LayOutDevicePicker(const AddGloveBoxes& boxes, int height) {
    return Box{0, boxes.add.y + boxes.add.height + 6, boxes.add.width, std::max(height, 0)};
}

} // namespace mgmt_layout
