// The hand's surface, made in code: each part (the palm, every finger segment) a rounded box of
// its own size in its own frame (HandSkeleton.h), all in one vertex list and one list of
// triangles (three vertex numbers each), so that a renderer uploads it once and draws each part
// with its frame. Vertices are shared within a face of a box: a software renderer shades each
// once.
#pragma once

#include "HandSkeleton.h"

#include <cstdint>
#include <vector>

namespace hand {

struct MeshVertex {
    float position[3];
    float normal[3]; // unit length, pointing out of the part
};

struct MeshPart {
    int first = 0; // first entry of `triangles`
    int count = 0; // entries, three per triangle
};

struct HandMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> triangles; // vertex numbers, counter-clockwise seen from outside
    MeshPart palm;
    MeshPart finger[kFingers][kSegments];
};

// `steps` divisions of each rounded edge of a finger segment, one more for the palm's: more is
// smoother; 0 makes the fingers' edges single bevels lit as round (see AppendRoundedBox). A
// software renderer's time goes with the triangles: at the pane's sizes bevelled fingers on a
// palm of one division read as round (44 triangles a finger segment where one division takes
// 108: 768 for the hand against 1,920).
HandMesh BuildHandMesh(int steps = 0);

// A box of `halfSize` centred on `centre` with edges and corners rounded by `radius` (held
// below half the smallest side): its vertices appended to `vertices`, its triangles to
// `triangles`, wound counter-clockwise seen from outside. `steps` divisions of each rounding;
// 0: each edge one bevel and each corner one triangle between the flat faces, whose vertices
// carry the faces' normals so that the light rolls over the bevels as over a rounding.
void AppendRoundedBox(std::vector<MeshVertex>& vertices, std::vector<uint32_t>& triangles,
                      const glm::vec3& halfSize, const glm::vec3& centre, float radius, int steps);

} // namespace hand
