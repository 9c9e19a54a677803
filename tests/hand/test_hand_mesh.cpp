/*
 * Checks that the hand's surfaces are closed and have the size they are built to. Check walks a
 * run of triangles and gathers signed volume, bounds and counts of faulty faces and edges in a
 * PartCheck, which the tests compare with expected values. One test does this for single rounded
 * boxes of several shapes, radii and step counts. The other sends the whole hand through
 * CheckHand, which also requires the parts to lie one after another in the triangle list.
 */
#include "HandMesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

using namespace hand;

namespace {
glm::vec3 P(const MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}
glm::vec3 N(const MeshVertex& v) {
    return {v.normal[0], v.normal[1], v.normal[2]};
}

struct PartCheck {
    double volume = 0; // signed, from the winding
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 lo{1e9f}, hi{-1e9f};
    int inward = 0; // triangles whose winding faces against their normals
    int degenerate = 0;
    int open = 0; // edges (by position) not met by a neighbour going the other way: a hole
};

using Point = std::tuple<long, long, long>;
// Rounds to a grid of 0.0001, so vertices stored separately at one place, for instance with
// different normals, count as the same point: 0.30001 and 0.3 both give 3000.
Point Key(const glm::vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// The triangles `t[first .. first + count)` of vertices `v`.
PartCheck Check(const std::vector<MeshVertex>& v, const std::vector<uint32_t>& t, int first,
                int count) {
    PartCheck c;
    std::map<std::pair<Point, Point>, int> edges; // +1 one way, -1 the other
    for (int i = first; i < first + count; i += 3) {
        // The checked access throws on an index outside either list instead of reading past it.
        const MeshVertex& p = v.at(t.at(i));
        const MeshVertex& q = v.at(t.at(i + 1));
        const MeshVertex& r = v.at(t.at(i + 2));
        const glm::vec3 a = P(p), b = P(q), d = P(r);
        // The signed volume of the tetrahedron from the origin to this triangle. Over a closed
        // surface the terms add up to the enclosed volume, positive when the winding faces
        // outward.
        c.volume += glm::dot(a, glm::cross(b, d)) / 6.0;
        const glm::vec3 face = glm::cross(b - a, d - a);
        // A triangle with almost no area has no usable direction, so it is counted apart and not
        // tested for facing.
        if (glm::length(face) < 1e-9f)
            ++c.degenerate;
        else if (glm::dot(face, N(p) + N(q) + N(r)) <= 0)
            ++c.inward;
        // Each edge is filed with its smaller end first. A triangle going A to B adds 1 and its
        // neighbour going B to A takes 1 away, so a closed surface leaves 0 everywhere. An edge
        // whose ends round to the same point only subtracts and is reported as open.
        const Point ka = Key(a), kb = Key(b), kd = Key(d);
        for (const auto& [from, to] : {std::pair{ka, kb}, std::pair{kb, kd}, std::pair{kd, ka}})
            from < to ? ++edges[{from, to}] : --edges[{to, from}];
        for (const MeshVertex* m : {&p, &q, &r}) {
            c.lo = glm::min(c.lo, P(*m));
            c.hi = glm::max(c.hi, P(*m));
            EXPECT_NEAR(glm::length(N(*m)), 1, 1e-4);
        }
    }
    for (const auto& [edge, balance] : edges)
        c.open += balance != 0;
    return c;
}

// Every part of `mesh` has the size it is built to, faces out and is closed.
void CheckHand(const HandMesh& mesh, const std::string& how) {
    const PartCheck palm = Check(mesh.vertices, mesh.triangles, mesh.palm.first, mesh.palm.count);
    EXPECT_NEAR(palm.hi.x - palm.lo.x, kPalm.width, 1e-4) << how;
    EXPECT_NEAR(palm.hi.y - palm.lo.y, kPalm.thickness, 1e-4) << how;
    EXPECT_NEAR(palm.hi.z - palm.lo.z, kPalm.length, 1e-4) << how;
    EXPECT_EQ(palm.open, 0) << how;
    // Where the next part must start. Ending at the size of the triangle list proves that nothing
    // is left over after the last segment.
    int next = mesh.palm.first + mesh.palm.count;
    for (int a = 0; a < kFingers; ++a)
        for (int s = 0; s < kSegments; ++s) {
            const MeshPart& part = mesh.finger[a][s];
            const std::string what = std::to_string(a) + "/" + std::to_string(s);
            EXPECT_EQ(part.first, next) << how << what << ": parts follow each other";
            next += part.count;
            const PartCheck c = Check(mesh.vertices, mesh.triangles, part.first, part.count);
            const Box& b = kFingerBuild[a].segment[s];
            EXPECT_NEAR(c.hi.x - c.lo.x, b.width, 1e-4) << how << what;
            EXPECT_NEAR(c.hi.y - c.lo.y, b.thickness, 1e-4) << how << what;
            // From a little behind its joint to a little past its end.
            EXPECT_GT(c.hi.z, 0) << how << what;
            // A segment runs from its joint at z = 0 towards negative z and reaches past both
            // ends; the two overhangs together must stay below its thickness.
            EXPECT_LT(c.lo.z, -b.length) << how << what;
            EXPECT_LT(c.hi.z - c.lo.z, b.length + b.thickness) << how << what;
            EXPECT_EQ(c.inward, 0) << how << what;
            EXPECT_EQ(c.open, 0) << how << what;
        }
    EXPECT_EQ(next, int(mesh.triangles.size())) << how;
}
} // namespace

TEST(HandMesh, RoundedBoxIsClosedAndFacesOut) {
    struct Case {
        glm::vec3 half;
        float radius;
        int steps;
    };
    // The radius of 2 exceeds the smallest half size of 0.7, so these cases also cover a radius
    // that has to be cut down.
    const Case cases[] = {{{1, 1, 1}, 0.3f, 3},     {{2, 0.5f, 1}, 0.45f, 1},
                          {{0.8f, 0.7f, 3}, 2, 4},  {{1, 1, 1}, 0.3f, 0}, // bevelled
                          {{2, 0.5f, 1}, 0.45f, 0}, {{0.8f, 0.7f, 3}, 2, 0}};
    for (const Case& k : cases) {
        std::vector<MeshVertex> v;
        std::vector<uint32_t> t;
        const glm::vec3 centre(5, -2, 1);
        AppendRoundedBox(v, t, k.half, centre, k.radius, k.steps);
        ASSERT_EQ(t.size() % 3, 0u);
        // Volume taken about the centre, so translate first.
        for (MeshVertex& m : v)
            for (int i = 0; i < 3; ++i)
                m.position[i] -= centre[i];
        const PartCheck c = Check(v, t, 0, int(t.size()));
        const double box = 8.0 * k.half.x * k.half.y * k.half.z;
        EXPECT_LT(c.volume, box) << "inside its box";
        if (k.steps > 0) {
            EXPECT_GT(c.volume, 0.5 * box) << "a closed surface wound outward";
        } else {
            // The box less a prism of r * r / 2 along each edge between its corner cubes and
            // all but a corner simplex (r^3 / 6) of each corner cube.
            const double r =
                std::min(double(k.radius), std::min({k.half.x, k.half.y, k.half.z}) * 0.999);
            // For half sizes of 1 and a radius of 0.3, the edges take 3 * 0.18 * 1.4 = 0.756 and
            // the corners 8 * 0.0225 = 0.18, leaving 7.064 of 8.
            double bevels = 0;
            for (int i = 0; i < 3; ++i)
                bevels += 4 * r * r / 2 * 2 * (k.half[i] - r);
            EXPECT_NEAR(c.volume, box - bevels - 8 * (5 * r * r * r / 6), 1e-3 * box);
        }
        EXPECT_EQ(c.inward, 0) << k.steps;
        EXPECT_EQ(c.degenerate, 0) << k.steps;
        EXPECT_EQ(c.open, 0) << k.steps;
        // Rounding may take away edges and corners but must not shrink the box: its flat faces
        // still touch the full half size on each axis.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.hi[i], k.half[i], 1e-4) << "reaches its size";
            EXPECT_NEAR(c.lo[i], -k.half[i], 1e-4);
        }
    }
}

TEST(HandMesh, EveryPartOfTheHandHasItsSize) {
    // Bevelled and rounded meshes must meet the same sizes, so the step count changes only the
    // smoothness.
    for (int steps : {0, 3})
        CheckHand(BuildHandMesh(steps), std::to_string(steps) + " steps: ");
}
