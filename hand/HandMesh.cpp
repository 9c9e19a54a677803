#include "HandMesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace hand {

namespace {
// Positions along one axis of a face: the rounded part in `steps` equal angles, the flat middle
// in one stretch. Values are the points' places on the unrounded box's face.
std::vector<float> AxisStops(float half, float radius, int steps) {
    const float inner = half - radius;
    std::vector<float> out;
    for (int i = steps; i >= 1; --i)
        out.push_back(-inner - radius * std::sin(float(M_PI / 2) * i / steps));
    out.push_back(-inner);
    out.push_back(inner);
    for (int i = 1; i <= steps; ++i)
        out.push_back(inner + radius * std::sin(float(M_PI / 2) * i / steps));
    return out;
}

MeshVertex Rounded(const glm::vec3& q, const glm::vec3& inner, const glm::vec3& centre,
                   float radius) {
    const glm::vec3 core = glm::clamp(q, -inner, inner);
    const glm::vec3 n = glm::normalize(q - core);
    const glm::vec3 p = centre + core + n * radius;
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}};
}

// Segments overlap their neighbours by this share of their rounding, so a bent joint shows no
// gap on its outer side.
constexpr float kJointOverlap = 0.7f;

MeshPart AppendPart(HandMesh& mesh, const glm::vec3& halfSize, const glm::vec3& centre,
                    float radius, int steps) {
    MeshPart part;
    part.first = int(mesh.triangles.size());
    AppendRoundedBox(mesh.vertices, mesh.triangles, halfSize, centre, radius, steps);
    part.count = int(mesh.triangles.size()) - part.first;
    return part;
}
} // namespace

void AppendRoundedBox(std::vector<MeshVertex>& vertices, std::vector<uint32_t>& triangles,
                      const glm::vec3& halfSize, const glm::vec3& centre, float radius, int steps) {
    steps = std::max(1, steps);
    const float smallest = std::min({halfSize.x, halfSize.y, halfSize.z});
    radius = std::clamp(radius, 1e-4f, smallest * 0.999f);
    const glm::vec3 inner = halfSize - glm::vec3(radius);
    // Each face: the axis it faces along (+ or -) and the two axes across it, chosen so that
    // (u, v, outward) is right-handed and the triangles wind counter-clockwise from outside.
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::vector<float> us = AxisStops(halfSize[u], radius, steps);
            const std::vector<float> vs = AxisStops(halfSize[v], radius, steps);
            const uint32_t base = uint32_t(vertices.size());
            for (size_t i = 0; i < us.size(); ++i)
                for (size_t j = 0; j < vs.size(); ++j) {
                    glm::vec3 q;
                    q[axis] = sign * halfSize[axis];
                    q[u] = us[i];
                    q[v] = vs[j];
                    vertices.push_back(Rounded(q, inner, centre, radius));
                }
            auto at = [&](size_t i, size_t j) { return base + uint32_t(i * vs.size() + j); };
            for (size_t i = 0; i + 1 < us.size(); ++i) {
                for (size_t j = 0; j + 1 < vs.size(); ++j) {
                    const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1),
                                   d = at(i, j + 1);
                    if (sign > 0)
                        triangles.insert(triangles.end(), {a, b, c, a, c, d});
                    else
                        triangles.insert(triangles.end(), {a, c, b, a, d, c});
                }
            }
        }
    }
}

HandMesh BuildHandMesh(int steps) {
    HandMesh mesh;
    const glm::vec3 palmHalf(kPalm.width / 2, kPalm.thickness / 2, kPalm.length / 2);
    mesh.palm = AppendPart(mesh, palmHalf, glm::vec3(0), kPalm.thickness * 0.45f, steps + 1);
    for (int a = 0; a < kFingers; ++a) {
        for (int s = 0; s < kSegments; ++s) {
            const Box& b = kFingerBuild[a].segment[s];
            const float radius = std::min(b.width, b.thickness) * 0.48f;
            const float overlap = radius * kJointOverlap;
            const glm::vec3 half(b.width / 2, b.thickness / 2, b.length / 2 + overlap);
            const glm::vec3 centre(0, 0, -b.length / 2);
            mesh.finger[a][s] = AppendPart(mesh, half, centre, radius, steps);
        }
    }
    return mesh;
}

} // namespace hand
