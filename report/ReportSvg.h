// The figure of one glove in the HTML report, as inline SVG: rate over time with the gaps
// shaded, losses and markers ticked; the histogram of the receive times' distance from the
// glove's line; the finger ranges in use against the raw values seen.
#pragma once

#include "GloveTrack.h"

#include <string>

namespace report {

constexpr int kFigureWidth = 920;
constexpr int kFigureHeight = 380;

std::string GloveFigure(const GloveReport& glove);

} // namespace report
