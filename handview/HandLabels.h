// The texts drawn over the 3D hand, made as images with the toolkit's text drawing so they
// look as on the other live displays: the glove's name along the top, and the band saying why
// the values are old.
#pragma once

#include "HandRenderer.h"

#include <string>

namespace handview {

// The header in white on `background` in the displays' header box, at least a readable line
// tall; empty text: no label.
Label HeaderLabel(const std::string& text, int w, int h, const Rgb& background);
// The reason band across the middle; empty reason: no label.
Label ReasonLabel(const std::string& reason, int w, int h);

} // namespace handview
