// Whether the 3D hand needs drawing again: everything its picture is made of, and the check a
// refresh runs before it draws. A pose counts as moved only when some angle moved by at least
// kVisibleDeg since the picture drawn, so a hand held still (its readings trembling by a count
// or two) costs nothing, while any movement one could see is drawn.
#pragma once

#include "HandAngles.h"
#include "HandCamera.h"

#include <string>
#include <vector>

namespace hand {

constexpr double kVisibleDeg = 0.25;

struct HandPicture {
    std::vector<HandPose> hands; // left to right; empty: no glove to show
    ViewAngles view;
    Bend bend = Bend::Calibrated;
    int w = 0, h = 0;
    std::string header; // names the glove(s) shown
    std::string reason; // why the values are old; empty when live (dimmed otherwise)
};

// True when the two poses differ by kVisibleDeg or more in some angle, or in the hand.
bool PoseMoved(const HandPose& drawn, const HandPose& now);
// True when a picture of `now` would differ from the picture drawn of `drawn`.
bool NeedsDraw(const HandPicture& drawn, const HandPicture& now);

} // namespace hand
