// What the renderer is given for a picture of the hand pane: the hands side by side, their
// colours, and how faint they are drawn. Plain data, checked without a display.
#pragma once

#include "HandRedraw.h"
#include "HandRenderer.h"

namespace handview {

// The pane's background (as the finger panel's) and the hand's colour.
constexpr Rgb kBackground = {70 / 255.f, 70 / 255.f, 70 / 255.f};
constexpr Rgb kSkin = {228 / 255.f, 186 / 255.f, 152 / 255.f};
// Old values keep 2/5 of their distance from the background, as on the other displays.
constexpr float kStaleFade = 0.6f;

RenderScene SceneOf(const hand::HandPicture& picture);

} // namespace handview
