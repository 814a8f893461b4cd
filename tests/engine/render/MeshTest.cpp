/*
 * Checks Mesh normals, bounds, revision and validation, and how a MeshRenderer carries mesh bounds
 * into world space. MakeQuad supplies the same four-vertex quad to each test, so expected values
 * follow from its corners.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

class MeshTest : public EngineTest {};

// A unit quad in the z = 0 plane, front face toward −z (a camera looking along +z sees it).
void MakeQuad(Mesh& m) {
    // Corners go bottom left, top left, top right, bottom right, which is clockwise seen from -z;
    // both triangles keep that winding.
    m.SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    m.SetTriangles({0, 1, 2, 0, 2, 3});
}

TEST_F(MeshTest, NormalsFaceTheSideThatSeesClockwiseWinding) {
    Mesh m;
    MakeQuad(m);
    const std::uint64_t before = m.revision();
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 4u);
    // For the first triangle the edges (0, 1, 0) and (1, 1, 0) have the cross product (0, 0, -1),
    // which points to the viewer's side.
    for (const Vec3& n : m.normals()) EXPECT_EQ(n, Vec3(0, 0, -1));
    EXPECT_GT(m.revision(), before);
    EXPECT_EQ(m.bounds().min, Vec3(-0.5f, -0.5f, 0));
    EXPECT_EQ(m.bounds().max, Vec3(0.5f, 0.5f, 0));
}

TEST_F(MeshTest, ValidateNamesWhatIsWrong) {
    Mesh m;
    m.name = "quad";
    MakeQuad(m);
    EXPECT_EQ(m.Validate(), "");
    const struct {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(Mesh&);
        const char* message;
    } cases[] = {
        {[](Mesh& x) { x.SetTriangles({0, 1, 4}); }, "mesh 'quad': index 4 out of range (4 vertices)"},
        {[](Mesh& x) { x.SetTriangles({0, 1}); }, "mesh 'quad': 2 triangle indices, not a multiple of 3"},
        {[](Mesh& x) { x.SetUV({{0, 0}}); }, "mesh 'quad': 1 uvs for 4 vertices"},
        {[](Mesh& x) { x.SetNormals({{0, 0, 1}, {0, 0, 1}}); }, "mesh 'quad': 2 normals for 4 vertices"},
    };
    for (const auto& c : cases) {
        // A fresh quad per case keeps one defect from hiding or adding to another.
        Mesh spoilt;
        spoilt.name = "quad";
        MakeQuad(spoilt);
        c.spoil(spoilt);
        EXPECT_EQ(spoilt.Validate(), c.message);
    }
}

TEST_F(MeshTest, RendererBoundsFollowTheTransform) {
    MeshRenderer& r = SceneObject::Create("r").AddComponent<MeshRenderer>();
    r.mesh = std::make_shared<Mesh>();
    MakeQuad(*r.mesh);
    r.transform().SetPosition({10, 0, 0});
    r.transform().SetEulerAngles({0, 90, 0});
    r.transform().SetLocalScale({2, 2, 2});
    // Scaling by 2 makes the corners reach ±1, and the quarter turn about y swings the width from
    // x to z. The flat quad therefore has no extent in x and sits at 10.
    const Bounds b = r.bounds();
    EXPECT_NEAR(b.min.x, 10.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 10.0f, 1e-5f);
    EXPECT_NEAR(b.min.z, -1.0f, 1e-5f);
    EXPECT_NEAR(b.max.z, 1.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
}

}  // namespace
