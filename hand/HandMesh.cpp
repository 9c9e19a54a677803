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

// A box whose rounded edges are single bevels: four vertices a face, each with the face's
// normal, so that the bevels and corners between them are lit as if round. 44 triangles where
// one division of the rounding makes 108: a software renderer's time goes with the triangles.
void AppendBevelledBox(std::vector<MeshVertex>& vertices, std::vector<uint32_t>& triangles,
                       const glm::vec3& halfSize, const glm::vec3& centre, float radius) {
    const glm::vec3 inner = halfSize - glm::vec3(radius);
    const uint32_t base = uint32_t(vertices.size());
    auto position = [&](uint32_t i) {
        return glm::vec3(vertices[i].position[0], vertices[i].position[1], vertices[i].position[2]);
    };
    // Vertex of the face along `axis` at box corner `corner` (bit i set: + along axis i).
    auto at = [base](int axis, int corner) { return base + uint32_t(corner * 3 + axis); };
    for (int corner = 0; corner < 8; ++corner)
        for (int axis = 0; axis < 3; ++axis) {
            glm::vec3 q;
            for (int i = 0; i < 3; ++i) {
                const float sign = (corner >> i & 1) ? 1.f : -1.f;
                q[i] = sign * (i == axis ? halfSize[i] : inner[i]);
            }
            vertices.push_back(Rounded(q, inner, centre, radius));
        }
    // The box is convex: a triangle faces out when it turns counter-clockwise seen from
    // outside, i.e. its normal points away from the centre.
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 pa = position(a), pb = position(b), pc = position(c);
        if (glm::dot(glm::cross(pb - pa, pc - pa), (pa + pb + pc) / 3.f - centre) < 0)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    };
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { // a b c d around
        add(a, b, c);
        add(a, c, d);
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int c0 = side << axis;
            quad(at(axis, c0), at(axis, c0 | u), at(axis, c0 | u | v), at(axis, c0 | v));
        }
    }
    // A bevel along each edge, between the faces of axes a and b, the edge running along c.
    for (int c = 0; c < 3; ++c) {
        const int a = (c + 1) % 3, b = (c + 2) % 3;
        for (int sides = 0; sides < 4; ++sides) {
            const int c0 = ((sides & 1) << a) | ((sides >> 1) << b), c1 = c0 | 1 << c;
            quad(at(a, c0), at(a, c1), at(b, c1), at(b, c0));
        }
    }
    for (int corner = 0; corner < 8; ++corner)
        add(at(0, corner), at(1, corner), at(2, corner));
}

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
    const float smallest = std::min({halfSize.x, halfSize.y, halfSize.z});
    radius = std::clamp(radius, 1e-4f, smallest * 0.999f);
    if (steps <= 0) {
        AppendBevelledBox(vertices, triangles, halfSize, centre, radius);
        return;
    }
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
