/*
 * Turns a pose's angles into one world matrix per part by chaining transforms outward from the
 * palm. The whole-hand turn, the mirroring and the pivot shift make the palm's frame; each finger
 * starts from that and carries one running matrix from joint to joint, so a bend moves everything
 * beyond it. The build table describes a right hand only.
 */
#include "HandSkeleton.h"

#include <glm/gtc/matrix_transform.hpp>

namespace hand {

namespace {
// A finger segment's box: thinner than wide, a little smaller toward the tip.
constexpr Box Seg(float width, float length) {
    return {width, width * 0.88f, length};
}
// The shares multiply the finger's angle and need not add up to 1: at 40 degrees a finger's joints
// bend 40, 44 and 30, which turns its tip segment by 114 in all.
constexpr float kFingerShare[kSegments] = {1.0f, 1.1f, 0.75f};
constexpr float kThumbShare[kSegments] = {0.5f, 1.0f, 0.9f};

glm::mat4 RotX(double deg) {
    return glm::rotate(glm::mat4(1.0f), glm::radians(float(deg)), glm::vec3(1, 0, 0));
}
} // namespace

const FingerBuild kFingerBuild[kFingers] = {
    {{-3.3f, -0.35f, 3.0f},
     40.0f,
     60.0f,
     {Seg(2.1f, 4.2f), Seg(1.95f, 3.0f), Seg(1.8f, 2.5f)},
     {kThumbShare[0], kThumbShare[1], kThumbShare[2]}},
    {{-3.0f, 0.0f, -4.6f},
     3.0f,
     0.0f,
     {Seg(1.8f, 4.2f), Seg(1.65f, 2.5f), Seg(1.5f, 2.0f)},
     {kFingerShare[0], kFingerShare[1], kFingerShare[2]}},
    {{-1.0f, 0.0f, -4.8f},
     0.0f,
     0.0f,
     {Seg(1.85f, 4.6f), Seg(1.7f, 2.9f), Seg(1.55f, 2.1f)},
     {kFingerShare[0], kFingerShare[1], kFingerShare[2]}},
    {{1.0f, 0.0f, -4.6f},
     -3.0f,
     0.0f,
     {Seg(1.75f, 4.3f), Seg(1.6f, 2.7f), Seg(1.45f, 2.0f)},
     {kFingerShare[0], kFingerShare[1], kFingerShare[2]}},
    {{2.95f, 0.0f, -4.0f},
     -7.0f,
     0.0f,
     {Seg(1.55f, 3.4f), Seg(1.4f, 2.0f), Seg(1.3f, 1.8f)},
     {kFingerShare[0], kFingerShare[1], kFingerShare[2]}},
};

glm::mat4 PalmTurn(double rollDeg, double pitchDeg) {
    // Clockwise seen from +Z (behind the wrist) is a negative turn about +Z.
    const glm::mat4 roll =
        glm::rotate(glm::mat4(1.0f), glm::radians(float(-rollDeg)), glm::vec3(0, 0, 1));
    // The right-hand factor acts first, so the pitch is about the world's X axis, not one tilted
    // by the roll.
    return RotX(pitchDeg) * roll;
}

HandSegments SegmentsOf(const HandPose& pose) {
    HandSegments out;
    glm::mat4 world = PalmTurn(pose.rollDeg, pose.pitchDeg);
    // Mirroring sits inside the turn, so both hands roll the same way. It also makes a left hand's
    // matrices reverse the winding of triangles drawn with them.
    if (pose.left)
        world = world * glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    world = glm::translate(world, glm::vec3(0, 0, -kPivotZ));
    out.palm = world;
    for (int a = 0; a < kFingers; ++a) {
        const FingerBuild& b = kFingerBuild[a];
        glm::mat4 frame = glm::translate(world, b.base);
        // A positive yaw leans the finger toward -X. The twist then acts about the finger's own
        // length, tilting the axis its joints bend about.
        frame = glm::rotate(frame, glm::radians(b.yawDeg), glm::vec3(0, 1, 0));
        frame = glm::rotate(frame, glm::radians(b.twistDeg), glm::vec3(0, 0, 1));
        for (int s = 0; s < kSegments; ++s) {
            // The step to the next joint runs along the previous segment as already bent, so it
            // must come before this joint's own turn.
            if (s > 0)
                frame = glm::translate(frame, glm::vec3(0, 0, -b.segment[s - 1].length));
            // A positive flexion moves the tip toward -Y: a negative turn about X.
            frame = frame * RotX(-pose.fingerDeg[a] * b.share[s]);
            out.finger[a][s] = {frame, b.segment[s]};
        }
    }
    return out;
}

glm::vec3 TipOf(const Segment& segment) {
    // With w = 1 the frame's translation counts; DirectionOf uses w = 0 to leave it out.
    return glm::vec3(segment.frame * glm::vec4(0, 0, -segment.size.length, 1));
}

glm::vec3 DirectionOf(const Segment& segment) {
    return glm::normalize(glm::vec3(segment.frame * glm::vec4(0, 0, -1, 0)));
}

} // namespace hand
