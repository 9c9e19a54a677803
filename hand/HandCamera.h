// How the 3D hand is looked at: the view the operator turns and zooms, the camera and the
// projection it gives, and where each hand goes when two are shown side by side.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace hand {

// The camera circles the point the hand turns about (HandSkeleton.h). At yaw 0 it looks from
// behind the wrist, as the operator looks at their own hand; a positive yaw moves it to the
// right, a positive elevation looks down on the back of the hand. It starts a little right of
// and above the wrist, where the fingers' curl shows.
struct ViewAngles {
    double yawDeg = 20;
    double elevationDeg = 40;
    double zoom = 1; // 1 shows the whole hand in any pose with room to spare
};

constexpr double kMinElevationDeg = -85;
constexpr double kMaxElevationDeg = 85;
constexpr double kMinZoom = 0.5;
constexpr double kMaxZoom = 4;
// A drag across the whole view turns it half round; a wheel notch zooms by this much.
constexpr double kDragDegPerView = 180;
constexpr double kZoomPerNotch = 1.15;
// Every point of the hand stays within this distance of the point it turns about (cm).
constexpr double kHandRadius = 11;

inline bool operator==(const ViewAngles& a, const ViewAngles& b) {
    return a.yawDeg == b.yawDeg && a.elevationDeg == b.elevationDeg && a.zoom == b.zoom;
}
inline bool operator!=(const ViewAngles& a, const ViewAngles& b) {
    return !(a == b);
}

// After a drag by (dx, dy) pixels over a view of w x h, as if the hand were grabbed: right
// turns it to the right (the camera goes left), down tips its far end toward the operator (the
// camera looks more from above). Elevation is held within its limits, yaw within -180..180.
ViewAngles Dragged(const ViewAngles& view, int dx, int dy, int w, int h);
// After `notches` wheel notches (positive: toward the operator, nearer), within the limits.
ViewAngles Zoomed(const ViewAngles& view, double notches);

glm::vec3 EyeOf(const ViewAngles& view, int w, int h);
glm::mat4 ViewMatrix(const ViewAngles& view, int w, int h);
glm::mat4 Projection(const ViewAngles& view, int w, int h);

struct Viewport {
    int x = 0, y = 0, w = 0, h = 0; // GL convention: x, y from the bottom left
};
inline bool operator==(const Viewport& a, const Viewport& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
// `count` equal views across a w x h area, left to right (one: the whole area). Two hands are
// shown left hand first, as the operator sees their own.
std::vector<Viewport> SideBySide(int w, int h, int count);

} // namespace hand
