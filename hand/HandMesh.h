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

// `steps` divisions of each rounded edge of a finger segment (at least 1), one more for the
// palm's: more is smoother. A software renderer's time goes with the triangles: at the pane's
// sizes one division already reads as round.
HandMesh BuildHandMesh(int steps = 1);

// A box of `halfSize` centred on `centre` with edges and corners rounded by `radius` (held
// below half the smallest side): its vertices appended to `vertices`, its triangles to
// `triangles`, wound counter-clockwise seen from outside.
void AppendRoundedBox(std::vector<MeshVertex>& vertices, std::vector<uint32_t>& triangles,
                      const glm::vec3& halfSize, const glm::vec3& centre, float radius, int steps);

} // namespace hand
