/*
 * Checks the geometry that SegmentsOf computes from a HandPose, with no window or drawing. Helpers
 * build a pose and carry segment origins and tips into the palm's own frame, so that limits can be
 * written against kPalm's size. In the level pose x is right, y is up and the fingers point along
 * -z, with the wrist toward +z. The cases go from flat and fist to one bent finger, whole-hand
 * turns and the mirrored left hand.
 */
#include "HandSkeleton.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <string>

using namespace hand;

namespace {
// Index 0 is the thumb; the other fingers share one bend, so a test that needs an uneven hand sets
// fingerDeg afterwards.
HandPose Pose(double thumb, double fingers, double roll = 0, double pitch = 0, bool left = false) {
    HandPose p;
    p.left = left;
    p.fingerDeg[0] = thumb;
    for (int a = 1; a < kFingers; ++a)
        p.fingerDeg[a] = fingers;
    p.rollDeg = roll;
    p.pitchDeg = pitch;
    return p;
}
// w is 1 for a point, which the matrix also translates, and 0 for a direction, which it only
// turns. The result is not divided by its own w, so m must be affine.
glm::vec3 Apply(const glm::mat4& m, glm::vec3 v, float w) {
    return glm::vec3(m * glm::vec4(v, w));
}
void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}
// A world point in the palm's own frame (its centre at the origin).
glm::vec3 InPalm(const HandSegments& h, glm::vec3 world) {
    // The inverse takes out the hand's place and turn, so limits such as kPalmFront hold at any
    // roll or pitch.
    return Apply(glm::inverse(h.palm), world, 1);
}
const float kPalmFront = -kPalm.length / 2;
} // namespace

TEST(HandSkeleton, FlatHandLiesStraightInThePalmsPlane) {
    const HandSegments h = SegmentsOf(Pose(0, 0));
    for (int a = 0; a < kFingers; ++a) {
        const glm::vec3 d = DirectionOf(h.finger[a][0]);
        for (int s = 0; s < kSegments; ++s) {
            ExpectNear(DirectionOf(h.finger[a][s]), d, 1e-5f, "finger " + std::to_string(a));
            if (s > 0) // each segment starts where the one before ends
                ExpectNear(Apply(h.finger[a][s].frame, {0, 0, 0}, 1), TipOf(h.finger[a][s - 1]),
                           1e-4f, "joint of " + std::to_string(a));
        }
        const glm::vec3 tip = InPalm(h, TipOf(h.finger[a][kSegments - 1]));
        if (a > 0) {
            EXPECT_LT(d.z, -0.98f) << a; // pointing away, as the palm does
            EXPECT_NEAR(d.y, 0, 1e-5f) << a;
            EXPECT_LT(tip.z, kPalmFront - 5) << a; // well past the knuckles
        } else {
            EXPECT_LT(tip.x, -kPalm.width / 2) << "the right thumb stands out on the left";
            EXPECT_LT(tip.z, 0) << "and forward";
        }
    }
}

TEST(HandSkeleton, FistCurlsEveryFingerUnderThePalm) {
    const HandSegments flat = SegmentsOf(Pose(0, 0));
    const HandSegments fist = SegmentsOf(Pose(60, 90));
    // Starts at 1: the thumb folds across the palm and has its own checks below.
    for (int a = 1; a < kFingers; ++a) {
        const glm::vec3 knuckle = InPalm(fist, Apply(fist.finger[a][0].frame, {0, 0, 0}, 1));
        const glm::vec3 tip = InPalm(fist, TipOf(fist.finger[a][kSegments - 1]));
        // The last segment has turned past pointing down and back: it points up into the palm.
        EXPECT_GT(DirectionOf(fist.finger[a][2]).z, 0.1f) << a << ": the tip points back";
        // For a finger bending in one plane, a turn of 90 degrees points down and 270 straight up;
        // y above 0.8 with z above 0.1 means a total turn of roughly 233 to 264.
        EXPECT_GT(DirectionOf(fist.finger[a][2]).y, 0.8f) << a << ": and up at the palm";
        EXPECT_GT(tip.z, knuckle.z) << a << ": the tip is back toward the wrist";
        EXPECT_LT(tip.y, -kPalm.thickness / 2) << a << ": under the palm";
        EXPECT_NEAR(DirectionOf(fist.finger[a][0]).y, -1, 0.05) << a << ": knuckle at 90";
    }
    const glm::vec3 thumbFlat = InPalm(flat, TipOf(flat.finger[0][2]));
    const glm::vec3 thumbFist = InPalm(fist, TipOf(fist.finger[0][2]));
    EXPECT_GT(thumbFist.x, thumbFlat.x + 2) << "the thumb folds toward the palm's middle";
    EXPECT_LT(thumbFist.y, thumbFlat.y - 2) << "and under it";
}

TEST(HandSkeleton, OneFingerMovesThatFingerAlone) {
    const HandSegments flat = SegmentsOf(Pose(0, 0));
    for (int bent = 0; bent < kFingers; ++bent) {
        HandPose pose = Pose(0, 0);
        pose.fingerDeg[bent] = 70;
        const HandSegments h = SegmentsOf(pose);
        EXPECT_EQ(h.palm, flat.palm);
        for (int a = 0; a < kFingers; ++a) {
            for (int s = 0; s < kSegments; ++s) {
                // Exact equality, with no tolerance: a finger that was not bent must come out
                // untouched. For the bent one the first frame must differ too, since a frame holds
                // the direction as well as the joint's position.
                const bool same = h.finger[a][s].frame == flat.finger[a][s].frame;
                // The first segment's joint stays put; its direction changes.
                EXPECT_EQ(same, a != bent) << "bent " << bent << ", finger " << a << " seg " << s;
            }
        }
        // Frames that differ by rounding alone would pass the check above, so the tip must also
        // move a clear distance.
        EXPECT_GT(glm::distance(TipOf(h.finger[bent][2]), TipOf(flat.finger[bent][2])), 3.0f)
            << bent;
    }
}

// One turn of a flat hand and the world directions it must give. A thumbSideY of 0 leaves the
// thumb's height unchecked.
struct TurnCase {
    const char* what;
    double roll, pitch;
    bool left;
    glm::vec3 back;    // where the back of the hand faces
    glm::vec3 forward; // where the palm's fingers side points
    float thumbSideY;  // sign of the thumb's base height
};

TEST(HandSkeleton, RollAndPitchTurnThePalm) {
    const TurnCase cases[] = {
        {"level", 0, 0, false, {0, 1, 0}, {0, 0, -1}, 0},
        {"roll +90 lifts the right thumb side", 90, 0, false, {1, 0, 0}, {0, 0, -1}, 1},
        {"roll -90 lowers it", -90, 0, false, {-1, 0, 0}, {0, 0, -1}, -1},
        {"roll +90 turns a left hand the same way", 90, 0, true, {1, 0, 0}, {0, 0, -1}, -1},
        {"roll -90, left", -90, 0, true, {-1, 0, 0}, {0, 0, -1}, 1},
        {"pitch +90 points the fingers up", 0, 90, false, {0, 0, 1}, {0, 1, 0}, 0},
        {"pitch -90 points them down", 0, -90, false, {0, 0, -1}, {0, -1, 0}, 0},
        {"pitch +90, left", 0, 90, true, {0, 0, 1}, {0, 1, 0}, 0},
        {"roll 180 shows the palm", 180, 0, false, {0, -1, 0}, {0, 0, -1}, 0},
    };
    for (const TurnCase& c : cases) {
        const HandSegments h = SegmentsOf(Pose(0, 0, c.roll, c.pitch, c.left));
        // Local +y is the back of the hand; at roll +90 it must land on +x, which is clockwise
        // seen from the wrist.
        ExpectNear(Apply(h.palm, {0, 1, 0}, 0), c.back, 1e-5f, c.what);
        ExpectNear(Apply(h.palm, {0, 0, -1}, 0), c.forward, 1e-5f, c.what);
        // The middle finger follows the palm.
        ExpectNear(DirectionOf(h.finger[2][2]), c.forward, 1e-5f, c.what);
        // The origin of the thumb's first segment is its base. A right thumb sits at negative x,
        // so roll +90, which takes -x to +y, raises it; a left one goes down.
        const float thumbY = Apply(h.finger[0][0].frame, {0, 0, 0}, 1).y;
        if (c.thumbSideY > 0) {
            EXPECT_GT(thumbY, 2.5f) << c.what;
        } else if (c.thumbSideY < 0) {
            EXPECT_LT(thumbY, -2.5f) << c.what;
        }
    }
}

TEST(HandSkeleton, LeftHandIsTheRightOneMirrored) {
    HandPose one = Pose(0, 0);
    one.fingerDeg[1] = 50;
    const HandPose poses[] = {Pose(0, 0), Pose(60, 90), one, Pose(20, 35, 30, 20),
                              Pose(-10, 100, -75, -40)};
    for (const HandPose& right : poses) {
        HandPose left = right;
        left.left = true;
        left.rollDeg = -right.rollDeg; // a turn seen in the mirror turns the other way
        const HandSegments r = SegmentsOf(right), l = SegmentsOf(left);
        for (int a = 0; a < kFingers; ++a)
            for (int s = 0; s < kSegments; ++s) {
                const glm::vec3 rt = TipOf(r.finger[a][s]), lt = TipOf(l.finger[a][s]);
                ExpectNear(lt, {-rt.x, rt.y, rt.z}, 1e-4f,
                           "finger " + std::to_string(a) + " seg " + std::to_string(s));
            }
    }
    // The comparison above would also hold with the two hands swapped, so this fixes which side a
    // left thumb is on.
    const HandSegments left = SegmentsOf(Pose(0, 0, 0, 0, true));
    EXPECT_GT(TipOf(left.finger[0][2]).x, kPalm.width / 2)
        << "a left thumb stands out on the right";
}
