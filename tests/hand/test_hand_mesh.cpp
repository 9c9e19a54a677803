#include "HandMesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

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
    glm::vec3 lo{1e9f}, hi{-1e9f};
    int inward = 0; // triangles whose winding faces against their normals
    int degenerate = 0;
};

// The triangles `t[first .. first + count)` of vertices `v`.
PartCheck Check(const std::vector<MeshVertex>& v, const std::vector<uint32_t>& t, int first,
                int count) {
    PartCheck c;
    for (int i = first; i < first + count; i += 3) {
        const MeshVertex& p = v.at(t.at(i));
        const MeshVertex& q = v.at(t.at(i + 1));
        const MeshVertex& r = v.at(t.at(i + 2));
        const glm::vec3 a = P(p), b = P(q), d = P(r);
        c.volume += glm::dot(a, glm::cross(b, d)) / 6.0;
        const glm::vec3 face = glm::cross(b - a, d - a);
        if (glm::length(face) < 1e-9f)
            ++c.degenerate;
        else if (glm::dot(face, N(p) + N(q) + N(r)) <= 0)
            ++c.inward;
        for (const MeshVertex* m : {&p, &q, &r}) {
            c.lo = glm::min(c.lo, P(*m));
            c.hi = glm::max(c.hi, P(*m));
            EXPECT_NEAR(glm::length(N(*m)), 1, 1e-4);
        }
    }
    return c;
}
} // namespace

TEST(HandMesh, RoundedBoxIsClosedAndFacesOut) {
    struct Case {
        glm::vec3 half;
        float radius;
        int steps;
    };
    const Case cases[] = {{{1, 1, 1}, 0.3f, 3}, {{2, 0.5f, 1}, 0.45f, 1}, {{0.8f, 0.7f, 3}, 2, 4}};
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
        EXPECT_GT(c.volume, 0.5 * box) << "a closed surface wound outward";
        EXPECT_EQ(c.inward, 0);
        EXPECT_EQ(c.degenerate, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.hi[i], k.half[i], 1e-4) << "reaches its size";
            EXPECT_NEAR(c.lo[i], -k.half[i], 1e-4);
        }
    }
}

TEST(HandMesh, EveryPartOfTheHandHasItsSize) {
    const HandMesh mesh = BuildHandMesh(3);
    const PartCheck palm = Check(mesh.vertices, mesh.triangles, mesh.palm.first, mesh.palm.count);
    EXPECT_NEAR(palm.hi.x - palm.lo.x, kPalm.width, 1e-4);
    EXPECT_NEAR(palm.hi.y - palm.lo.y, kPalm.thickness, 1e-4);
    EXPECT_NEAR(palm.hi.z - palm.lo.z, kPalm.length, 1e-4);
    int next = mesh.palm.first + mesh.palm.count;
    for (int a = 0; a < kFingers; ++a)
        for (int s = 0; s < kSegments; ++s) {
            const MeshPart& part = mesh.finger[a][s];
            const std::string what = std::to_string(a) + "/" + std::to_string(s);
            EXPECT_EQ(part.first, next) << what << ": parts follow each other";
            next += part.count;
            const PartCheck c = Check(mesh.vertices, mesh.triangles, part.first, part.count);
            const Box& b = kFingerBuild[a].segment[s];
            EXPECT_NEAR(c.hi.x - c.lo.x, b.width, 1e-4) << what;
            EXPECT_NEAR(c.hi.y - c.lo.y, b.thickness, 1e-4) << what;
            // From a little behind its joint to a little past its end.
            EXPECT_GT(c.hi.z, 0) << what;
            EXPECT_LT(c.lo.z, -b.length) << what;
            EXPECT_LT(c.hi.z - c.lo.z, b.length + b.thickness) << what;
            EXPECT_EQ(c.inward, 0) << what;
        }
    EXPECT_EQ(next, int(mesh.triangles.size()));
}
