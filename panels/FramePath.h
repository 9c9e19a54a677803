// How a live view's frame reaches its window at a display tick.
#pragma once

enum class FramePath {
    Direct, // drawn onto the window from the tick, with a client context (X11)
    Paint,  // the changed rectangles invalidated; the paint that follows draws them (Wayland)
};
