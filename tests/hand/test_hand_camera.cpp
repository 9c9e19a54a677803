/*
 * Checks the camera around the hand: what it fits in view, where it stands, and how dragging, the
 * wheel and the viewport split behave. HandPoints poses the real mesh through SegmentsOf, and the
 * fit test projects each of those points with the view and projection matrices. Dragged and Zoomed
 * return new ViewAngles and leave their input alone, so a test can compare before and after. EyeOf
 * then turns the angles into a position that shows which way the camera went.
 */
#include "HandCamera.h"
#include "HandMesh.h"
#include "HandSkeleton.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace hand;

namespace {
// Every vertex of the hand's surface in `pose`.
std::vector<glm::vec3> HandPoints(const HandPose& pose) {
    // Built once and shared by all calls, because a pose changes only the frames and not the mesh.
    static const HandMesh mesh = BuildHandMesh(2);
    const HandSegments h = SegmentsOf(pose);
    std::vector<glm::vec3> out;
    auto add = [&](const glm::mat4& frame, const MeshPart& part) {
        // A part is a run of triangle indices, not of vertices, so a vertex shared by several
        // triangles is added several times. The fourth coordinate of 1 makes the frame's
        // translation apply.
        for (int i = part.first; i < part.first + part.count; ++i) {
            const float* p = mesh.vertices[mesh.triangles[i]].position;
            out.push_back(glm::vec3(frame * glm::vec4(p[0], p[1], p[2], 1)));
        }
    };
    add(h.palm, mesh.palm);
    for (int a = 0; a < kFingers; ++a)
        for (int s = 0; s < kSegments; ++s)
            add(h.finger[a][s].frame, mesh.finger[a][s]);
    return out;
}
} // namespace

TEST(HandCamera, EveryPoseFitsTheViewAtEverySize) {
    double farthest = 0;
    for (const glm::vec3& p : HandPoints(HandPose()))
        farthest = std::max(farthest, double(glm::length(p)));
    // Guards the other side of the fit: a radius far larger than the hand would pass every check
    // below and draw it tiny.
    EXPECT_GT(farthest, 0.9 * kHandRadius) << "the view holds the hand closely";
    // The first pose stays at its defaults; the others bend two fingers or turn the hand to
    // extremes.
    std::vector<HandPose> poses(7);
    poses[1].fingerDeg[1] = poses[1].fingerDeg[2] = 90;
    poses[2].rollDeg = 90;
    poses[3].pitchDeg = 90;
    poses[4].pitchDeg = -90;
    poses[5].rollDeg = 180;
    poses[6].left = true;
    poses[6].rollDeg = -60;
    poses[6].pitchDeg = 45;
    const int sizes[][2] = {{800, 600}, {300, 600}, {1920, 1080}, {200, 100}};
    ViewAngles turned;
    turned.yawDeg = 120;
    turned.elevationDeg = -60;
    for (const ViewAngles& view : {ViewAngles(), turned}) {
        for (const auto& size : sizes) {
            const glm::mat4 m =
                Projection(view, size[0], size[1]) * ViewMatrix(view, size[0], size[1]);
            for (size_t p = 0; p < poses.size(); ++p)
                for (const glm::vec3& point : HandPoints(poses[p])) {
                    const glm::vec4 c = m * glm::vec4(point, 1);
                    const std::string what = "pose " + std::to_string(p) + " at " +
                                             std::to_string(size[0]) + "x" +
                                             std::to_string(size[1]);
                    // Must hold before the divisions: a negative w flips the signs, and a point
                    // behind the eye could still land within -1 to 1.
                    ASSERT_GT(c.w, 0) << what;
                    EXPECT_LE(std::abs(c.x / c.w), 1.0f) << what;
                    EXPECT_LE(std::abs(c.y / c.w), 1.0f) << what;
                    EXPECT_LE(std::abs(c.z / c.w), 1.0f) << what << " (depth range)";
                }
        }
    }
}

TEST(HandCamera, DefaultLooksFromBehindTheWristAndAbove) {
    const glm::vec3 eye = EyeOf(ViewAngles(), 800, 600);
    EXPECT_GT(eye.x, 0);         // a little to the right
    EXPECT_GT(eye.y, 0);         // above the back of the hand
    // More than twice as far back as to the side keeps the eye within about 27 degrees of straight
    // behind the wrist.
    EXPECT_GT(eye.z, 2 * eye.x); // behind the wrist: the fingers point away
    ViewAngles behind;
    behind.yawDeg = 0;
    EXPECT_NEAR(EyeOf(behind, 800, 600).x, 0, 1e-4);
}

TEST(HandCamera, DragTurnsAndTilts) {
    ViewAngles start;
    start.yawDeg = 0;
    // A drag right over half the view (square): the camera goes a quarter round to the left.
    const ViewAngles right = Dragged(start, 200, 0, 400, 400);
    // The full narrower side is worth 180 degrees, so 200 of 400 pixels is 90. Yaw falls as the
    // drag goes right.
    EXPECT_DOUBLE_EQ(right.yawDeg, -90);
    EXPECT_DOUBLE_EQ(right.elevationDeg, start.elevationDeg);
    EXPECT_LT(EyeOf(right, 400, 400).x, -10);
    // The narrower side sets the pace, so a wide view does not turn faster.
    EXPECT_DOUBLE_EQ(Dragged(start, 200, 0, 1600, 400).yawDeg, -90);
    const ViewAngles down = Dragged(start, 0, 40, 400, 400);
    // The same pace applies to tilt: 40 * 180 / 400 = 18.
    EXPECT_DOUBLE_EQ(down.elevationDeg, start.elevationDeg + 18);
    EXPECT_GT(EyeOf(down, 400, 400).y, EyeOf(start, 400, 400).y);
    // Held at the poles; yaw wraps.
    EXPECT_DOUBLE_EQ(Dragged(start, 0, 4000, 400, 400).elevationDeg, kMaxElevationDeg);
    EXPECT_DOUBLE_EQ(Dragged(start, 0, -4000, 400, 400).elevationDeg, kMinElevationDeg);
    // -500 pixels add 225 degrees, and 225 - 360 = -135.
    EXPECT_DOUBLE_EQ(Dragged(start, -500, 0, 400, 400).yawDeg, -135); // +225 wraps
    // With no width or height there is no side to divide by, yet the yaw must stay finite and
    // within half a turn.
    const ViewAngles empty = Dragged(start, 3, 4, 0, 0); // an empty view turns, finitely
    EXPECT_TRUE(std::isfinite(empty.yawDeg));
    EXPECT_LE(std::abs(empty.yawDeg), 180);
}

TEST(HandCamera, WheelZoomsWithinLimits) {
    const ViewAngles start;
    const ViewAngles in = Zoomed(start, 1);
    // A notch multiplies the zoom, which starts at 1, so one notch back returns to 1.
    EXPECT_DOUBLE_EQ(in.zoom, kZoomPerNotch);
    EXPECT_LT(glm::length(EyeOf(in, 800, 600)), glm::length(EyeOf(start, 800, 600)));
    EXPECT_DOUBLE_EQ(Zoomed(in, -1).zoom, 1);
    EXPECT_DOUBLE_EQ(Zoomed(start, 100).zoom, kMaxZoom);
    EXPECT_DOUBLE_EQ(Zoomed(start, -100).zoom, kMinZoom);
}

TEST(HandCamera, SideBySideSplitsTheWholeWidth) {
    const std::vector<Viewport> one = SideBySide(801, 300, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (Viewport{0, 0, 801, 300}));
    const std::vector<Viewport> two = SideBySide(801, 300, 2);
    // 801 does not halve evenly: the first view gets 400 and the last takes the remaining 401, so
    // no column is left uncovered.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (Viewport{0, 0, 400, 300}));
    EXPECT_EQ(two[1], (Viewport{400, 0, 401, 300}));
    EXPECT_TRUE(SideBySide(801, 300, 0).empty());
}
