// The hand's bones: palm and five fingers of three segments each, and where each segment lies
// for a pose. Plain arithmetic with glm, checked without a display.
//
// Coordinates (centimetres): X to the right, Y up, Z toward the viewer. At rest the hand lies
// palm down with the fingers pointing away (-Z) and the back of the hand up (+Y); a right hand
// has its thumb on the left (-X). A left hand is the right one mirrored in X. The palm's own
// frame has its centre at the origin; in the world the hand's middle (kPivot, between the
// wrist and the finger tips) is at the origin, and the hand turns about it, so that a view can
// hold the whole hand closely in any pose.
//
// Each segment has its own frame: the origin at the joint it turns about, its length along the
// frame's -Z, its back (nail side) along +Y, its width along X. A joint flexes about its
// frame's X axis, the tip moving toward the palm side. The thumb's first segment is its
// metacarpal, turned out from the palm and about its own axis so that it folds across the palm.
//
// The hand turns about kPivot: first the roll, about the hand's long axis, clockwise as
// seen from behind the wrist for a positive roll (as the roll dial's needle turns), which lifts
// a right hand's thumb side; then the pitch, about the X axis, a positive pitch lifting the
// finger tips. Both hands turn alike for the same values, as the dials show them.
#pragma once

#include "HandAngles.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace hand {

constexpr int kSegments = 3; // per finger, counted from the palm

struct Box {
    float width = 0;     // along X
    float thickness = 0; // along Y
    float length = 0;    // along -Z
};

// The palm: a slab of these sizes, centred on its frame's origin.
constexpr Box kPalm = {8.4f, 2.6f, 9.6f};
// The point the hand turns about, in the palm's frame: halfway from the wrist to the tip of the
// flat middle finger.
constexpr float kPivotZ = -4.6f;

// A finger's build: where its first joint sits on a right hand at rest (palm frame), its first
// segment's yaw out of the palm's direction and twist about its own axis (degrees), each
// segment's size, and the share of the finger's angle each joint takes.
struct FingerBuild {
    glm::vec3 base;
    float yawDeg = 0;
    float twistDeg = 0;
    Box segment[kSegments];
    float share[kSegments];
};
// Counted from the thumb.
extern const FingerBuild kFingerBuild[kFingers];

struct Segment {
    glm::mat4 frame{1.0f}; // segment frame to world
    Box size;
};

struct HandSegments {
    glm::mat4 palm{1.0f}; // palm frame to world
    Segment finger[kFingers][kSegments];
};

// The hand's turn for a pose: pitch after roll, about the origin (no mirroring).
glm::mat4 PalmTurn(double rollDeg, double pitchDeg);
// Every part of the hand for `pose`.
HandSegments SegmentsOf(const HandPose& pose);

// The far end of a segment and the direction it points in (world, unit length).
glm::vec3 TipOf(const Segment& segment);
glm::vec3 DirectionOf(const Segment& segment);

} // namespace hand
