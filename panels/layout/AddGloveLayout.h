// Geometry of the add-glove panel: the four-row grid with the add button directly below.
#pragma once

#include "GloveListLayout.h"

namespace mgmt_layout {

struct AddGloveBoxes {
    Box grid;
    Box add;
};

// From the panel's client width and the grid's row height; the panel's height does not matter.
AddGloveBoxes LayOutAddGlove(int width, int rowHeight);

// The device list: as wide as the button, `height` high, a small gap below it.
Box LayOutDevicePicker(const AddGloveBoxes& boxes, int height);

} // namespace mgmt_layout
