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

// How soon after a picture the next may be drawn, on a display whose frames come every
// `periodNs` (60 Hz where it is not known): at every frame while pictures at that pace take at
// most kDrawShare of a core (a GPU, and Mesa's llvmpipe at the pane's sizes: about 0.25 ms a
// picture against 0.33 ms allowed at 60 Hz), else at every k-th frame, k the fewest that keeps
// them within it (a renderer slower still), but at ten pictures a second at the least. The
// time is half a frame short of k frames, so that a frame that comes a little early counts.
constexpr double kDrawShare = 0.02;
constexpr int64_t kDefaultPeriodNs = 1'000'000'000 / 60;
constexpr int64_t kMaxFrameNs = 100'000'000;
int64_t FrameIntervalNs(int64_t drawCpuNs, int64_t periodNs);
// The running average of the pictures' CPU time; each new one weighs 1/8 (the first: all).
int64_t AverageCost(int64_t average, int64_t latest);

// True when the two poses differ by kVisibleDeg or more in some angle, or in the hand.
bool PoseMoved(const HandPose& drawn, const HandPose& now);
// True when a picture of `now` would differ from the picture drawn of `drawn`.
bool NeedsDraw(const HandPicture& drawn, const HandPicture& now);

} // namespace hand
