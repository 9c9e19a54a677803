/*
 * Places a camera on a sphere around the origin, where the hand is viewed. DistanceFor sets the
 * radius from zoom and window shape, and both ViewMatrix and Projection depend on it, so they must
 * be given the same view and size. Dragged and Zoomed return a changed copy of the view.
 */
#include "HandCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace hand {

namespace {
constexpr double kFovYDeg = 30;

// Distance from the turning point at which a sphere of kHandRadius fills the narrower side.
double DistanceFor(const ViewAngles& view, int w, int h) {
    const double aspect = (w > 0 && h > 0) ? double(w) / h : 1.0;
    const double halfY = glm::radians(kFovYDeg) / 2;
    const double halfX = std::atan(aspect * std::tan(halfY));
    const double half = std::min(halfX, halfY);
    // The view's edge touches the sphere where sin(half) is radius over distance. In a square
    // window half is 15 degrees, giving about 3.86 radii before zoom.
    return kHandRadius / std::sin(half) / std::clamp(view.zoom, kMinZoom, kMaxZoom);
}

double Wrap180(double deg) {
    // fmod keeps the sign of its input, hence the correction below: 190 becomes -170, and -190
    // becomes 170.
    double d = std::fmod(deg + 180.0, 360.0);
    if (d < 0)
        d += 360.0;
    return d - 180.0;
}
} // namespace

ViewAngles Dragged(const ViewAngles& view, int dx, int dy, int w, int h) {
    ViewAngles out = view;
    // At least 1, so a window without area causes no division by zero.
    const int span = std::max(1, std::min(w, h));
    out.yawDeg = Wrap180(view.yawDeg - kDragDegPerView * dx / span);
    out.elevationDeg = std::clamp(view.elevationDeg + kDragDegPerView * dy / span, kMinElevationDeg,
                                  kMaxElevationDeg);
    return out;
}

ViewAngles Zoomed(const ViewAngles& view, double notches) {
    ViewAngles out = view;
    out.zoom = std::clamp(view.zoom * std::pow(kZoomPerNotch, notches), kMinZoom, kMaxZoom);
    return out;
}

glm::vec3 EyeOf(const ViewAngles& view, int w, int h) {
    const double d = DistanceFor(view, w, h);
    const double yaw = glm::radians(view.yawDeg);
    const double el = glm::radians(view.elevationDeg);
    return glm::vec3(float(d * std::sin(yaw) * std::cos(el)), float(d * std::sin(el)),
                     float(d * std::cos(yaw) * std::cos(el)));
}

glm::mat4 ViewMatrix(const ViewAngles& view, int w, int h) {
    // The view direction must not be parallel to the up vector, so the elevation has to stay short
    // of 90 degrees.
    return glm::lookAt(EyeOf(view, w, h), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
}

glm::mat4 Projection(const ViewAngles& view, int w, int h) {
    const double d = DistanceFor(view, w, h);
    const double aspect = (w > 0 && h > 0) ? double(w) / h : 1.0;
    // A perspective projection needs a near plane in front of the eye, so it never drops below 0.5
    // when zoomed in.
    const double nearZ = std::max(0.5, d - 2 * kHandRadius);
    return glm::perspective(float(glm::radians(kFovYDeg)), float(aspect), float(nearZ),
                            float(d + 2 * kHandRadius));
}

std::vector<Viewport> SideBySide(int w, int h, int count) {
    std::vector<Viewport> out;
    if (count <= 0)
        return out;
    for (int i = 0; i < count; ++i) {
        // Neighbours compute their shared edge alike, so no gap appears: width 100 in three parts
        // gives 33, 33 and 34.
        const int x0 = w * i / count, x1 = w * (i + 1) / count;
        out.push_back({x0, 0, x1 - x0, h});
    }
    return out;
}

} // namespace hand
