/*
 * Checks the trough-shaped mesh that TubeMesh::Build sweeps along a rail: its counts, ring
 * positions, normals, texture coordinates and triangle winding. The tests share one winding rail
 * and one half-pipe built from it, and walk the mesh ring by ring through VertexIndex. Each ring's
 * `along` value leads back to the spline sample it was built from, which gives the expected
 * geometry. The texture test also ties the mesh to StripRow, which turns a coordinate into a row
 * of cells.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "content/meshes/TubeMesh.h"
#include "engine/spline/SplineCurve.h"

namespace {

// A rail that drops, climbs back and swings sideways, so every frame along it is tilted.
SplineCurve WindingRail() {
    SplineCurve rail;
    rail.SetPoints({{Vec3(0, 0, 0)}, {Vec3(10, -2, 1)}, {Vec3(20, -1, -1)}, {Vec3(30, -4, 0)}});
    return rail;
}

// Members are initialised in the order they are declared, so `rail` and `shape` must stay above
// `mesh`, which is built from them.
class TubeMeshTest : public ::testing::Test {
protected:
    SplineCurve rail = WindingRail();
    TubeShape shape{0.85f, 180.0f};
    // Two rings per unit and eight segments around. Eight segments make nine vertices, so index 0
    // and 8 are the rims and 4 is the bottom, as the tests below assume.
    TubeMesh mesh = TubeMesh::Build(rail, shape, TubeResolution{2.0f, 8});

    // Any vertex of the ring would do, since they all share one `along`; the first is taken.
    SplineSample RingSample(int ring) const { return rail.Evaluate(mesh.along[static_cast<std::size_t>(mesh.VertexIndex(ring, 0))]); }
};

TEST_F(TubeMeshTest, CountsFollowTheRailLengthAndResolution) {
    // The number of gaps is rounded up and one closing ring added. A rail 32.3 units long would
    // have 65 gaps and 66 rings.
    const int rings = static_cast<int>(std::ceil(rail.Length() * 2.0f)) + 1;
    EXPECT_EQ(mesh.ringCount, rings);
    EXPECT_EQ(mesh.verticesPerRing, 9);
    const std::size_t vertices = static_cast<std::size_t>(rings * 9);
    EXPECT_EQ(mesh.positions.size(), vertices);
    EXPECT_EQ(mesh.normals.size(), vertices);
    EXPECT_EQ(mesh.uvs.size(), vertices);
    EXPECT_EQ(mesh.along.size(), vertices);
    // Between two rings lie eight quads of two triangles each, hence 8 * 6 indices per gap.
    EXPECT_EQ(mesh.indices.size(), static_cast<std::size_t>((rings - 1) * 8 * 6));
    for (const std::uint32_t index : mesh.indices) ASSERT_LT(index, vertices);
}

// The reader refuses pieces by this count before building them, so it must be Build's own.
TEST_F(TubeMeshTest, TheTriangleCountAskedBeforeBuildingIsTheOneBuilt) {
    const struct {
        TubeResolution resolution;
    } cases[] = {{{2.0f, 8}}, {{0.3f, 3}}, {{5.0f, 21}}};
    for (const auto& c : cases) {
        const TubeMesh built = TubeMesh::Build(rail, shape, c.resolution);
        // The count is asked with only a length and a resolution, so it must not depend on the
        // rail's curve or the tube's shape. The cases include fractional and odd values, where
        // different rounding would show.
        EXPECT_EQ(TubeMesh::TriangleCountFor(rail.Length(), c.resolution), built.TriangleCount())
            << c.resolution.ringsPerUnit << " rings per unit, " << c.resolution.segmentsAround << " around";
    }
}

TEST_F(TubeMeshTest, RingsAreArcsAroundTheRailWithTheShapesWidth) {
    for (int ring = 0; ring < mesh.ringCount; ++ring) {
        const SplineSample s = RingSample(ring);
        // The arc's centre lies one radius above the rail along the sample's own up, which tilts
        // with the rail, so world up would give the wrong point.
        const Vec3 centre = s.position + s.up * shape.radius;
        for (int k = 0; k < mesh.verticesPerRing; ++k)
            EXPECT_NEAR(glm::distance(mesh.positions[static_cast<std::size_t>(mesh.VertexIndex(ring, k))], centre),
                        shape.radius, 1e-4f);
        // The middle of the arc is the rail itself: riders slide along the bottom.
        const Vec3 bottom = mesh.positions[static_cast<std::size_t>(mesh.VertexIndex(ring, 4))];
        EXPECT_NEAR(glm::distance(bottom, s.position), 0.0f, 1e-4f) << ring;
        const Vec3 rimA = mesh.positions[static_cast<std::size_t>(mesh.VertexIndex(ring, 0))];
        const Vec3 rimB = mesh.positions[static_cast<std::size_t>(mesh.VertexIndex(ring, 8))];
        // Width is the straight distance from rim to rim, not the length of the arc.
        EXPECT_NEAR(glm::distance(rimA, rimB), shape.Width(), 1e-4f);
        EXPECT_GT(glm::dot(rimA - s.position, s.right), 0.0f) << "u = 0 is the rim on the right";
    }
    // A 100 degree arc reaches 50 degrees to each side. With radius 6 that makes it about 9.19
    // wide and 2.14 deep, whereas a half-pipe would be 12 wide and 6 deep.
    const TubeShape funnel{6.0f, 100.0f};
    EXPECT_NEAR(funnel.Width(), 2.0f * 6.0f * std::sin(50.0f * Math::Deg2Rad), 1e-5f);
    EXPECT_NEAR(funnel.Depth(), 6.0f * (1.0f - std::cos(50.0f * Math::Deg2Rad)), 1e-5f);
}

TEST_F(TubeMeshTest, NormalsPointIntoTheTrough) {
    for (int ring = 0; ring < mesh.ringCount; ++ring) {
        const SplineSample s = RingSample(ring);
        const Vec3 centre = s.position + s.up * shape.radius;
        for (int k = 0; k < mesh.verticesPerRing; ++k) {
            const auto v = static_cast<std::size_t>(mesh.VertexIndex(ring, k));
            EXPECT_NEAR(glm::length(mesh.normals[v]), 1.0f, 1e-4f);
            // Both vectors have length 1, so a dot product near 1 means the normal points straight
            // at the arc's centre.
            EXPECT_GT(glm::dot(mesh.normals[v], glm::normalize(centre - mesh.positions[v])), 0.9999f);
        }
        EXPECT_GT(glm::dot(mesh.normals[static_cast<std::size_t>(mesh.VertexIndex(ring, 4))], s.up), 0.9999f);
    }
}

TEST_F(TubeMeshTest, TextureCoordinatesRunAcrossAndAlongTheRail) {
    for (int ring = 0; ring < mesh.ringCount; ++ring) {
        const auto first = static_cast<std::size_t>(mesh.VertexIndex(ring, 0));
        if (ring > 0) {
            // Vertices are stored ring after ring, so the one before a ring's first belongs to the
            // previous ring. Ring 0 has none, hence the condition.
            EXPECT_GT(mesh.along[first], mesh.along[first - 1]) << ring;
        }
        for (int k = 0; k < mesh.verticesPerRing; ++k) {
            const auto v = static_cast<std::size_t>(mesh.VertexIndex(ring, k));
            EXPECT_EQ(mesh.along[v], mesh.along[first]);
            // The vertical coordinate runs backwards: 1 at the rail's start and 0 at its end.
            EXPECT_FLOAT_EQ(mesh.uvs[v].y, 1.0f - mesh.along[v]);
            EXPECT_FLOAT_EQ(mesh.uvs[v].x, static_cast<float>(k) / 8.0f);
        }
        // Equal steps of `along` are equal distances along the rail.
        EXPECT_NEAR(rail.Length(0.0f, mesh.along[first]), mesh.along[first] * rail.Length(), 1e-3f);
    }
    // Exact equality is intended: the mesh has to reach both ends of the rail without a rounding
    // gap, so that pieces meet.
    EXPECT_EQ(mesh.along.front(), 0.0f);
    EXPECT_EQ(mesh.along.back(), 1.0f);
}

// Rows count from the far end of the rail. With n = 150, index 0 has its middle at along = 0.5 /
// 150, so uv.y is about 0.997 and the row is 149.
TEST_F(TubeMeshTest, TrackIndexILandsOnStripRowNMinus1MinusI) {
    const int n = 5 * static_cast<int>(rail.Length());  // five cells per whole unit
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        // The half step aims at the middle of the cell; on a border, rounding could pick either
        // neighbour.
        const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        // uv.y between two rings is interpolated, and rings sit at equal steps of `along`.
        const float ringPos = along * static_cast<float>(mesh.ringCount - 1);
        // Keeps ring + 1 within the mesh even if rounding carries ringPos up to the last ring.
        const int ring = std::min(static_cast<int>(ringPos), mesh.ringCount - 2);
        const float t = ringPos - static_cast<float>(ring);
        const float uvY = Math::LerpUnclamped(mesh.uvs[static_cast<std::size_t>(mesh.VertexIndex(ring, 0))].y,
                                              mesh.uvs[static_cast<std::size_t>(mesh.VertexIndex(ring + 1, 0))].y, t);
        EXPECT_EQ(TubeMesh::StripRow(uvY, n), n - 1 - i) << "index " << i;
    }
    // uv.y is exactly 1 here, the upper edge of the range, and must still give the last row and
    // not row n.
    EXPECT_EQ(TubeMesh::StripRow(mesh.uvs.front().y, n), n - 1);  // the start shows index 0
    EXPECT_EQ(TubeMesh::StripRow(mesh.uvs.back().y, n), 0);       // the end, where index N folds
}

TEST_F(TubeMeshTest, TrianglesFaceInwardAndShareEdgesOppositely) {
    // Keys are directed: an edge from a to b is counted apart from one from b to a.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const std::uint32_t ids[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const Vec3 a = mesh.positions[ids[0]], b = mesh.positions[ids[1]], c = mesh.positions[ids[2]];
        const Vec3 inward = mesh.normals[ids[0]] + mesh.normals[ids[1]] + mesh.normals[ids[2]];
        // Only the sign matters, so the summed normals need no normalising. A positive value means
        // the winding faces the inside of the trough, where riders are.
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), inward), 0.0f) << "triangle " << t / 3;
        // The modulo closes the triangle: its edges are 0 to 1, 1 to 2 and 2 to 0.
        for (int e = 0; e < 3; ++e) ++edges[{ids[e], ids[(e + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        // Neighbours with matching winding walk their shared edge in opposite directions. A count
        // of 2 would mean a flipped or duplicated triangle.
        ASSERT_EQ(count, 1) << "edge used twice in one direction";
        const auto reverse = edges.find({edge.second, edge.first});
        // Edges on the rims and at the two open ends belong to one triangle only, so having no
        // reverse is allowed.
        if (reverse != edges.end()) {
            EXPECT_EQ(reverse->second, 1);
        }
    }
}

// A single point has no length to sweep along. Build must answer with no vertices and a ring count
// of 0, so loops over the rings simply do nothing.
TEST(TubeMesh, ARailWithoutLengthGivesAnEmptyMesh) {
    SplineCurve point;
    point.SetPoints({{Vec3(1, 2, 3)}});
    const TubeMesh mesh = TubeMesh::Build(point, TubeShape{});
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_EQ(mesh.ringCount, 0);
}

}  // namespace
