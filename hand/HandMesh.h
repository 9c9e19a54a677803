// The hand's surface, made in code: each part (the palm, every finger segment) a rounded box of
// its own size in its own frame (HandSkeleton.h), all in one vertex list of triangles so that a
// renderer uploads it once and draws each part with its frame.
#pragma once

#include "HandSkeleton.h"

#include <vector>

namespace hand {

struct MeshVertex {
    float position[3];
    float normal[3]; // unit length, pointing out of the part
};

struct MeshPart {
    int first = 0; // first vertex
    int count = 0; // vertices, three per triangle
};

struct HandMesh {
    std::vector<MeshVertex> vertices;
    MeshPart palm;
    MeshPart finger[kFingers][kSegments];
};

// `steps` divisions of each rounded edge (at least 1): more is smoother.
HandMesh BuildHandMesh(int steps = 3);

// A box of `size` centred on `centre` with edges and corners rounded by `radius` (held below
// half the smallest side), appended as triangles wound counter-clockwise seen from outside.
void AppendRoundedBox(std::vector<MeshVertex>& out, const glm::vec3& halfSize,
                      const glm::vec3& centre, float radius, int steps);

} // namespace hand
