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

// How soon after a picture the next may be drawn: a display frame at the least, longer when
// pictures cost so much CPU that drawing one per frame would take more than kDrawShare of a
// core (a software renderer: about 0.5 ms a picture with Mesa's llvmpipe at the pane's default
// size gives 50 ms, 20 pictures a second; a GPU keeps the display's pace), but never fewer than
// ten pictures a second. The share leaves room within the pane's 2 % of a core for the
// refreshes that read its values.
constexpr int64_t kMinFrameNs = 12'000'000;
constexpr int64_t kMaxFrameNs = 100'000'000;
constexpr double kDrawShare = 0.01;
int64_t FrameIntervalNs(int64_t drawCpuNs);
// The running average of the pictures' CPU time; each new one weighs 1/8 (the first: all).
int64_t AverageCost(int64_t average, int64_t latest);

// True when the two poses differ by kVisibleDeg or more in some angle, or in the hand.
bool PoseMoved(const HandPose& drawn, const HandPose& now);
// True when a picture of `now` would differ from the picture drawn of `drawn`.
bool NeedsDraw(const HandPicture& drawn, const HandPicture& now);

} // namespace hand
