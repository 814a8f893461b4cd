// What a camera's draw list keeps, throws away and batches together, CPU side: the device only
// ever sees these batches, so a wrong merge shows as a wrong colour or winding on screen and a
// missed one as a draw call too many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "content/meshes/TubeMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/spline/SplineCurve.h"
#include "support/EngineFixture.h"

namespace {

// A unit box with flat faces, built afresh each call: equal content, another Mesh object.
std::shared_ptr<Mesh> Box() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    const Vec3 normals[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vec3& n : normals) {
        // For the top and bottom faces the y axis is parallel to the normal and the cross product
        // below would be zero, so z is used as "up" there.
        const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 right = glm::cross(n, up);
        // Index of this face's first corner. Each face has four vertices of its own, 24 in all, so
        // RecalculateNormals cannot smooth across the edges.
        const auto b = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {(n - right - up) * 0.5f, (n - right + up) * 0.5f, (n + right + up) * 0.5f, (n + right - up) * 0.5f});
        t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Material> Coloured(Color c, ShaderKind shader = ShaderKind::Lit) {
    // A new material on each call, so renderers that end up in one batch were matched by content
    // and not by pointer.
    auto m = std::make_shared<Material>(shader);
    m->color = c;
    return m;
}

// A floor strip along +z from z = 0 to `length`, one quad (two triangles) per unit, in order.
std::shared_ptr<Mesh> Strip(int length) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    // Two vertices per unit and one more pair to close the end, so a length of 200 gives 402
    // vertices.
    for (int z = 0; z <= length; ++z) v.insert(v.end(), {{-1.0f, -1.0f, float(z)}, {1.0f, -1.0f, float(z)}});
    for (std::uint32_t q = 0; q < std::uint32_t(length); ++q) {
        // Quad q owns vertices 2q to 2q + 3 and, being six indices, takes up indices 6q to 6q + 5.
        // A run of indices is thus a stretch of z, which the tests of parts rely on.
        const std::uint32_t a = 2 * q;
        t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

// A camera at the origin looking along +z with a 60° view and a far plane at 100.
class DrawListTest : public EngineTest {
protected:
    void SetUp() override {
        camera = &SceneObject::Create("camera").AddComponent<Camera>();
        camera->farClipPlane = 100.0f;
        // With a square 60° view the visible half-width and half-height are both about 0.577 times
        // the depth, or 5.77 at z = 10. The culling cases are placed around these edges.
        camera->SetAspect(1.0f);
    }

    // The default mesh is evaluated on each call, so every renderer gets a Box of its own unless a
    // case passes one in.
    MeshRenderer& Add(Vec3 at, std::shared_ptr<Material> material, std::shared_ptr<Mesh> mesh = Box()) {
        MeshRenderer& r = SceneObject::Create("thing").AddComponent<MeshRenderer>();
        r.transform().SetPosition(at);
        r.mesh = std::move(mesh);
        r.SetSharedMaterial(std::move(material));
        return r;
    }

    // An infinite fog distance means that fog hides nothing, which leaves the view volume as the
    // only reason to drop a renderer.
    void Build(float fullFogDistance = std::numeric_limits<float>::infinity()) {
        list.Build({camera->transform().position(), camera->ProjectionMatrix() * camera->worldToCameraMatrix(),
                    fullFogDistance});
    }

    Camera* camera = nullptr;
    // Reused for several builds within a test; each Build has to replace the previous contents.
    DrawList list;
};

TEST_F(DrawListTest, RenderersDifferingOnlyInColourShareOneBatchWithTheirOwnColours) {
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) Add(Vec3(-2.0f + 2.0f * i, 0, 10), Coloured(colours[i]));
    Build();
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].instanceCount, 3u);
    ASSERT_EQ(list.instances().size(), 3u);
    // model[3] is the translation column of the matrix. The box at x = 0 is closer to the eye than
    // those at -2 and 2, so it comes first although it was added second.
    EXPECT_EQ(list.instances()[0].model[3].x, 0.0f) << "the nearest first";
    // Sorting has changed the order, so the expected colour is looked up from the position: x = 2
    // gives (2 + 2) / 2 = 2, the blue one.
    for (const DrawInstance& instance : list.instances()) {
        // Each keeps its own colour with its own transform.
        const int i = static_cast<int>(std::lround((instance.model[3].x + 2.0f) / 2.0f));
        // Checked before i is used as an index into the colours.
        ASSERT_TRUE(i >= 0 && i < 3) << instance.model[3].x;
        EXPECT_EQ(instance.color.r, colours[i].r) << i;
        EXPECT_EQ(instance.color.g, colours[i].g) << i;
        EXPECT_EQ(instance.color.b, colours[i].b) << i;
    }
}

// Each row starts from two identical red boxes and changes the second. Only the colour travels
// with the instance; the other changes affect how the whole batch is drawn, so merging them would
// draw one of the two boxes wrongly.
TEST_F(DrawListTest, AnythingButColourThatChangesTheDrawStartsAnotherBatch) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    const struct {
        const char* change;
        std::function<void(MeshRenderer&)> apply;
        std::size_t batches;
        CullMode secondCull;
    } cases[] = {
        {"colour only", [](MeshRenderer& r) { r.material().color = {0, 1, 1, 1}; }, 1, CullMode::Back},
        {"another texture", [&](MeshRenderer& r) { r.material().mainTexture = texture; }, 2, CullMode::Back},
        {"another shader", [](MeshRenderer& r) { r.material().shader = ShaderKind::Unlit; }, 2, CullMode::Back},
        {"another uv offset", [](MeshRenderer& r) { r.material().mainTextureOffset = {0.5f, 0}; }, 2, CullMode::Back},
        {"culling off", [](MeshRenderer& r) { r.material().cull = CullMode::Off; }, 2, CullMode::Off},
        {"another queue", [](MeshRenderer& r) { r.material().renderQueue = 2500; }, 2, CullMode::Back},
        {"transparent", [](MeshRenderer& r) { r.material().transparent = true; }, 2, CullMode::Back},
        // The winding turns over, so the culled side must too.
        {"mirrored", [](MeshRenderer& r) { r.transform().SetLocalScale({-1, 1, 1}); }, 2, CullMode::Front},
        {"other geometry",
         [](MeshRenderer& r) {
             // Same shape with vertex colours added: the bounds do not change, so the split must
             // come from the mesh's content.
             auto mesh = Box();
             mesh->SetColors(std::vector<Color>(mesh->vertices().size(), Color(1, 0, 0, 1)));
             r.mesh = mesh;
         },
         2, CullMode::Back},
    };
    for (const auto& c : cases) {
        MeshRenderer& first = Add(Vec3(-1, 0, 10), Coloured({1, 0, 0, 1}));
        MeshRenderer& second = Add(Vec3(1, 0, 10), Coloured({1, 0, 0, 1}));
        c.apply(second);
        Build();
        ASSERT_EQ(list.batches().size(), c.batches) << c.change;
        // Both must be visible, otherwise a batch count of 1 could mean that a box was culled and
        // not merged.
        EXPECT_EQ(list.visibleCount(), 2) << c.change;
        const DrawBatch& last = list.batches().back();
        // The first box is always drawn with Back, so a different value here belongs to the
        // changed one. A negative x scale reverses the winding and turns Back into Front.
        EXPECT_EQ(last.cull, c.secondCull) << c.change;
        // Takes this pair out of the scene so that the next row's Build sees only its own two.
        first.sceneObject().SetActive(false);
        second.sceneObject().SetActive(false);
    }
}

TEST_F(DrawListTest, OpaqueBatchesComeFirstAndTransparentOnesStayFarToNear) {
    auto glass = [] {
        auto m = Coloured({1, 1, 1, 0.5f});
        m->transparent = true;
        return m;
    };
    // Vertex colours make this mesh differ in content, so the renderer using it cannot join the
    // batch of the plain boxes.
    auto quadLike = Box();
    quadLike->SetColors(std::vector<Color>(quadLike->vertices().size(), Color(1, 1, 0, 1)));
    // Scene order near, far, middle: the far box and the near one are alike, the middle one is not.
    Add(Vec3(0, 0, 5), glass());
    Add(Vec3(0, 0, 30), glass());
    MeshRenderer& middle = Add(Vec3(0, 0, 15), glass(), quadLike);
    // Added last and still expected first, because opaque batches go before transparent ones
    // whatever the scene order.
    Add(Vec3(3, 0, 20), Coloured({0, 1, 0, 1}));
    Build();
    ASSERT_EQ(list.batches().size(), 4u);
    // Index of the first transparent batch in batches(); here one opaque batch comes before it.
    EXPECT_EQ(list.firstTransparent(), 1u);
    const float depths[] = {30, 15, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        const DrawBatch& b = list.batches()[1 + i];
        // Blending depends on order. Joining the boxes at 30 and 5 would draw the near one before
        // the one at 15, so only neighbours in the sorted order may be merged.
        EXPECT_EQ(b.instanceCount, 1u) << "the middle one keeps the alike ones apart";
        EXPECT_EQ(list.instances()[b.firstInstance].model[3].z, depths[i]) << i;
    }

    // With the middle one gone nothing is drawn between the two alike boxes, and they can share a
    // batch without changing the result.
    middle.SetEnabled(false);
    Build();
    ASSERT_EQ(list.batches().size(), 2u) << "neighbours now: one batch";
    const DrawBatch& both = list.batches()[1];
    ASSERT_EQ(both.instanceCount, 2u);
    EXPECT_EQ(list.instances()[both.firstInstance].model[3].z, 30.0f) << "the far one first";
}

TEST_F(DrawListTest, OpaqueBatchesGoNearToFarWithinTheirQueue) {
    // A differing mesh keeps the two red boxes in separate batches, so that the order of the
    // batches can be seen at all.
    auto other = Box();
    other->SetColors(std::vector<Color>(other->vertices().size(), Color(1, 1, 0, 1)));
    Add(Vec3(0, 0, 40), Coloured({1, 0, 0, 1}));
    Add(Vec3(0, 0, 10), Coloured({1, 0, 0, 1}), other);
    auto early = Coloured({0, 0, 1, 1});
    early->renderQueue = 1000;
    Add(Vec3(0, 0, 60), early);
    Build();
    ASSERT_EQ(list.batches().size(), 3u);
    const float depths[] = {60, 10, 40};  // the lower queue first however far, then near to far
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(list.instances()[list.batches()[i].firstInstance].model[3].z, depths[i]) << i;
}

TEST_F(DrawListTest, LeavesOutWhatTheCameraCannotSeeOrTheFogHides) {
    // The boxes reach 0.5 each way. At x = -5.5 one spans -6 to -5 and crosses the edge at -5.77,
    // so it stays; at x = -8 its nearest side, -7.5, is outside. With full fog at 50, the box at z
    // = 50.4 still begins at 49.9 and is kept, while the one at 60 goes unless its shader is Sky,
    // which is never fogged.
    const struct {
        const char* where;
        Vec3 at;
        ShaderKind shader;
        bool drawn;
    } cases[] = {
        {"in front", {0, 0, 10}, ShaderKind::Lit, true},
        {"behind", {0, 0, -10}, ShaderKind::Lit, false},
        {"around the camera", {0, 0, 0}, ShaderKind::Lit, true},
        {"just inside the left edge", {-5.5f, 0, 10}, ShaderKind::Lit, true},
        {"well left of the view", {-8, 0, 10}, ShaderKind::Lit, false},
        {"above the view", {0, 9, 10}, ShaderKind::Lit, false},
        {"past the far plane", {0, 0, 101}, ShaderKind::Lit, false},
        {"past the fog", {0, 0, 60}, ShaderKind::Unlit, false},
        {"reaching into the fog's end", {0, 0, 50.4f}, ShaderKind::Lit, true},
        {"sky past the fog: never fogged", {0, 0, 60}, ShaderKind::Sky, true},
    };
    for (const auto& c : cases) {
        MeshRenderer& r = Add(c.at, Coloured({1, 1, 1, 1}, c.shader));
        Build(50.0f);
        EXPECT_EQ(list.visibleCount(), c.drawn ? 1 : 0) << c.where;
        // One renderer is active per row, so it must be counted exactly once, as visible or as
        // culled.
        EXPECT_EQ(list.culledCount(), c.drawn ? 0 : 1) << c.where;
        r.sceneObject().SetActive(false);
    }
}

// Things marked to clear the view: the camera at the origin looks along +z at a rider 10 ahead;
// near field 3, the line to the rider widened by 0.5 and kept clear up to 1.5 before it, and
// the top fifth of the view kept clear.
TEST_F(DrawListTest, WhatWouldFillTheViewIsLeftOutNearTheLensAndBeforeTheFocus) {
    // The nearest side of a box decides. The corner box has its near corner at (1.1, -1.1, 2.8):
    // 3.2 from the eye but only 2.8 deep, so it counts as near field. Before the rider, y = 0.95
    // puts the lower side at 0.45, within the 0.5 widening, and y = 1.2 puts it at 0.7, outside.
    // The box at 9.6 begins at 9.1, past the line's end at 10 - 1.5 = 8.5, so it stays.
    const struct {
        const char* where;
        Vec3 at;
        bool clearsView;
        bool drawn;
    } cases[] = {
        {"in the near field", {1.5f, 0, 2}, true, false},
        {"in the near field, not marked", {1.5f, 0, 2}, false, true},
        {"just past the near field, off the line", {2, 0, 4}, true, true},
        // Farther from the eye than the near field reaches, yet no deeper into the view than a
        // part just ahead of the lens, so it looks as large on the screen.
        {"low in a corner, within the near field's depth", {1.6f, -1.6f, 3.3f}, true, false},
        {"on the line halfway", {0, 0, 5}, true, false},
        {"grazing the widened line", {0, 0.95f, 6}, true, false},
        {"clear of the widened line", {0, 1.2f, 6}, true, true},
        {"at the focus", {0, 0, 9.6f}, true, true},
        {"beyond the focus", {0, 0, 14}, true, true},
        {"on the line, not marked", {0, 0, 5}, false, true},
        {"wholly in the top band", {0, 5.2f, 10}, true, false},
        {"reaching below the top band", {0, 3.6f, 10}, true, true},
    };
    for (const auto& c : cases) {
        MeshRenderer& r = Add(c.at, Coloured({1, 1, 1, 1}));
        r.clearsView = c.clearsView;
        // The last value, 0.2, is the share of the view's height kept clear at the top. That band
        // starts at 0.6 of the half-height, about 3.46 up at z = 10: the box at y = 5.2 has its
        // lower side at 4.7 and lies wholly inside, while the one at 3.6 reaches down to 3.1 and
        // is kept.
        list.Build({camera->transform().position(), camera->ProjectionMatrix() * camera->worldToCameraMatrix(),
                    std::numeric_limits<float>::infinity(), 3.0f, true, Vec3(0, 0, 10), 0.5f, 1.5f, 0.2f});
        EXPECT_EQ(list.visibleCount(), c.drawn ? 1 : 0) << c.where;
        r.sceneObject().SetActive(false);
    }
}

// Draws of `list` as (first index, index count) runs, the whole mesh as (0, 0).
std::vector<std::pair<std::uint32_t, std::uint32_t>> Runs(const DrawList& list) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const DrawBatch& b : list.batches()) runs.push_back({b.firstIndex, b.indexCount});
    return runs;
}

// Checks that a mesh too long to be seen whole is cut down to the parts in view, and that
// neighbouring parts are joined into one run so that it still costs a single draw.
TEST_F(DrawListTest, ALongMeshDrawsOnlyTheRunsOfItsPartsInView) {
    // 4 parts of kPartTriangles along z = 0 … 1024 (a part every 256 units).
    const int length = static_cast<int>(Mesh::kPartTriangles) * 2;
    // Length of one part in indices, three per triangle; runs are given in indices, so part k
    // starts at k * part.
    const std::uint32_t part = Mesh::kPartTriangles * 3;
    MeshRenderer& strip = Add(Vec3(0), Coloured({1, 1, 1, 1}), Strip(length));
    // Beyond the strip's end from any of the places below, so only the view direction and the fog
    // can remove parts.
    camera->farClipPlane = 2000.0f;
    // The mesh was given no parts of its own; these four are cut from its triangles.
    ASSERT_EQ(strip.mesh->Parts().size(), 4u);
    const struct {
        const char* where;
        float z;
        float fullFog;
        // From z = 300 the first part, ending at 256, is behind the camera and three parts remain.
        // From z = 10 with fog at 300 the view ends at 310, inside the second part, so two are
        // drawn. A mesh seen whole is written (0, 0), and one out of view yields no run.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    } cases[] = {
        {"at its start, seeing it all", -10, 1e9f, {{0, 0}}},
        {"in its second part", 300, 1e9f, {{part, 3 * part}}},
        {"in its first part, fog past the second", 10, 300, {{0, 2 * part}}},
        {"past its end", 1100, 1e9f, {}},
    };
    for (const auto& c : cases) {
        camera->transform().SetPosition({0, 0, c.z});
        Build(c.fullFog);
        EXPECT_EQ(Runs(list), c.runs) << c.where;
        // Counts renderers, not parts: a partly visible strip is still one.
        EXPECT_EQ(list.visibleCount(), c.runs.empty() ? 0 : 1) << c.where;
    }

    // Turned round in the second part: it and the first, and nothing past it, in view.
    camera->transform().SetPosition({0, 0, 300});
    camera->transform().SetEulerAngles({0, 180, 0});
    Build();
    EXPECT_EQ(Runs(list), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 2 * part}}));
}

TEST_F(DrawListTest, PartsPastTheFarDistanceDrawTheirFarRuns) {
    // Two parts of 100 quads along z = 0 … 200, each with a stand-in far run after them.
    auto mesh = Strip(200);
    // A copy, because the index list is about to be extended and its original 1200 entries are
    // still needed as the source of the far copies.
    const std::vector<std::uint32_t> full = mesh->triangles();
    const auto fine = static_cast<std::uint32_t>(full.size());
    std::vector<std::uint32_t> t = full;
    // The far copies are just the first and last quads of the strip. They are appended after the
    // 1200 full indices, which puts them at fine and fine + 6, next to each other.
    t.insert(t.end(), full.begin(), full.begin() + 6);  // far copy of the first part
    t.insert(t.end(), full.end() - 6, full.end());      // and of the second
    mesh->SetTriangles(t);
    // Set after SetTriangles on purpose, because setting triangles discards the parts. Each entry
    // gives the full run and then the far run, as first index and count.
    mesh->SetParts({{0, 600, fine, 6, {}}, {600, 600, fine + 6, 6, {}}});
    mesh->farDistance = 50.0f;
    EXPECT_EQ(mesh->Validate(), "");
    Add(Vec3(0), Coloured({1, 1, 1, 1}), mesh);
    camera->farClipPlane = 1000.0f;
    const struct {
        const char* where;
        float z;
        // Distance is measured to each part. From z = -10 the first is 10 away and drawn in full,
        // the second 110 away, past 50, and drawn far. From -300 both are far, and their adjacent
        // runs of 6 join into one of 12. From 150 the first part is behind the camera and the
        // second is all around it.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    } cases[] = {
        {"near the start: the first in full, the second far", -10, {{0, 600}, {fine + 6, 6}}},
        {"far from both: one run of far copies", -300, {{fine, 12}}},
        {"inside the second: it in full, the first behind", 150, {{600, 600}}},
    };
    for (const auto& c : cases) {
        camera->transform().SetPosition({0, 0, c.z});
        Build();
        auto runs = Runs(list);
        // This test is about which runs are drawn, not their order, so both sides are compared
        // sorted.
        std::sort(runs.begin(), runs.end());
        EXPECT_EQ(runs, c.runs) << c.where;
        EXPECT_EQ(list.visibleCount(), 1) << c.where;
    }

    // 7 is not a multiple of 3, so the far run would end in the middle of a triangle; Validate has
    // to report it and name the part.
    mesh->SetParts({{0, 600, fine, 7, {}}});
    EXPECT_NE(mesh->Validate().find("part 0"), std::string::npos) << "a run that is not whole triangles";
    mesh->SetTriangles(t);
    EXPECT_FALSE(mesh->HasOwnParts()) << "new triangles drop the parts made for the old";
}

// A far copy keeps only some of the tube's rings. On a straight rail it can take every fourth
// without leaving the surface; on a tight bend skipping would cut the corner, so the step stays 1
// and no far copy is made.
TEST(TubeMeshParts, FarCopiesSkipRingsOnlyWhereTheSurfaceStaysClose) {
    const TubeShape shape{2.0f, 180.0f};
    const struct {
        const char* rail;
        std::vector<SplinePoint> points;
        int step;
    } cases[] = {
        {"straight", {{Vec3(0, 0, 0)}, {Vec3(100, -10, 0)}}, 4},
        {"a tight bend", {{Vec3(0, 0, 0)}, {Vec3(4, 0, 0)}, {Vec3(4, 0, 4)}, {Vec3(0, 0, 4)}}, 1},
    };
    for (const auto& c : cases) {
        SplineCurve rail;
        rail.SetPoints(c.points);
        const TubeMesh tube = TubeMesh::Build(rail, shape, TubeResolution{2.0f, 8});
        Mesh mesh;
        tube.FillRenderMesh(mesh);
        EXPECT_EQ(mesh.Validate(), "") << c.rail;
        const auto& parts = mesh.Parts();
        // Rings enclose one stretch fewer than their number, and the expression is that count
        // divided by kPartRings, rounded up. If kPartRings were 4, 5 rings would give 3 / 4 + 1 =
        // 1 part and 6 rings 4 / 4 + 1 = 2.
        ASSERT_EQ(static_cast<int>(parts.size()), (tube.ringCount - 2) / TubeMesh::kPartRings + 1) << c.rail;
        // The parts cover the collider's triangles, in order, and the far copies come after.
        std::uint32_t next = 0;
        for (const MeshPart& part : parts) {
            // Each part must start where the previous one ended, so no triangle is drawn twice or
            // left out.
            EXPECT_EQ(part.firstIndex, next) << c.rail;
            next += part.indexCount;
        }
        EXPECT_EQ(next, tube.indices.size()) << c.rail;
        // The full runs must equal the collider's triangles index for index, so that what is seen
        // up close is what is ridden on. The far copies follow behind and are not part of this
        // comparison.
        EXPECT_EQ(std::vector<std::uint32_t>(mesh.triangles().begin(), mesh.triangles().begin() + next), tube.indices);
        EXPECT_EQ(tube.FarStep(0, TubeMesh::kPartRings), c.step) << c.rail;
        const MeshPart& first = parts.front();
        // With a step of 4 a quarter of the triangles is left. With a step of 1 the copy would
        // equal the full run, so its count is 0.
        EXPECT_EQ(first.farIndexCount, c.step > 1 ? first.indexCount / c.step : 0u) << c.rail;
        EXPECT_EQ(mesh.farDistance, TubeMesh::kFarDistance) << c.rail;
    }
}

// Meshes built separately but alike must hash the same, and a change to any one kind of content
// must show in the hash.
TEST(MeshContentHash, FollowsTheContentNotTheObject) {
    auto a = Box();
    auto b = Box();
    EXPECT_EQ(a->ContentHash(), b->ContentHash()) << "built alike";
    const std::uint64_t before = b->ContentHash();
    const struct {
        const char* change;
        std::function<void(Mesh&)> apply;
    } cases[] = {
        {"a vertex", [](Mesh& m) { auto v = m.vertices(); v[0].x += 0.001f; m.SetVertices(v); }},
        {"colours", [](Mesh& m) { m.SetColors(std::vector<Color>(m.vertices().size(), Color(1, 1, 1, 1))); }},
        {"uvs", [](Mesh& m) { m.SetUV(std::vector<Vec2>(m.vertices().size(), Vec2(0))); }},
        {"winding", [](Mesh& m) { auto t = m.triangles(); std::swap(t[1], t[2]); m.SetTriangles(t); }},
        {"no normals", [](Mesh& m) { m.SetNormals({}); }},
    };
    for (const auto& c : cases) {
        // A new box for each row, so that one change is tested at a time and none adds to the
        // next.
        auto changed = Box();
        c.apply(*changed);
        EXPECT_NE(changed->ContentHash(), before) << c.change;
    }
    // Unlike the boxes in the loop, this one has already been hashed, so a remembered value that
    // was not dropped on a change would be caught here.
    b->SetColors(std::vector<Color>(b->vertices().size(), Color(1, 1, 1, 1)));
    EXPECT_NE(b->ContentHash(), before) << "worked out again after a change";
}

// Fog counts as whole once what is left of an object's own colour is less than half a step of 255,
// or a share below 1/510. For linear fog from 40 to 240 that is just short of 240; for exponential
// fog of density 0.02 it is ln(510) / 0.02, about 312, and squared about 125. Draw lists drop what
// lies beyond this distance, so too small a value would make objects vanish while still visible.
TEST(RenderLook, FullFogDistanceIsWhereFogRoundsToWhole) {
    const struct {
        const char* what;
        FogMode mode;
        float start, end, density;
    } cases[] = {
        {"linear", FogMode::Linear, 40.0f, 240.0f, 0.0f},
        {"linear, no span", FogMode::Linear, 30.0f, 30.0f, 0.0f},
        {"exponential", FogMode::Exponential, 0.0f, 0.0f, 0.02f},
        {"exponential squared", FogMode::ExponentialSquared, 0.0f, 0.0f, 0.02f},
    };
    for (const auto& c : cases) {
        RenderLook look;
        look.fog = true;
        look.fogMode = c.mode;
        look.fogStartDistance = c.start;
        look.fogEndDistance = c.end;
        look.fogDensity = c.density;
        const float d = look.FullFogDistance();
        ASSERT_TRUE(std::isfinite(d)) << c.what;
        // The small step past d leaves room for rounding right at the limit.
        EXPECT_LT((1.0f - look.FogFactor(d * 1.001f)) * 255.0f, 0.5f) << c.what << ": all fog from there on";
        // Guards the other side: a distance that is far too large would pass the check above but
        // cull next to nothing.
        EXPECT_GE((1.0f - look.FogFactor(d * 0.9f)) * 255.0f, 0.5f) << c.what << ": not much before";
    }
    RenderLook clear;
    // Infinity means that the fog never hides anything, so nothing may be left out because of it.
    EXPECT_TRUE(std::isinf(clear.FullFogDistance())) << "no fog";
    RenderLook inverted;
    inverted.fog = true;
    inverted.fogStartDistance = 100.0f;
    // The end lies before the start, so there is no distance from which the fog is whole and stays
    // so.
    inverted.fogEndDistance = 10.0f;
    EXPECT_TRUE(std::isinf(inverted.FullFogDistance())) << "thinning with distance: never whole";
    RenderLook thin;
    thin.fog = true;
    thin.fogMode = FogMode::Exponential;
    // With a density of 0 the exponential is 1 at any distance, so an object keeps its full colour
    // however far away it is.
    thin.fogDensity = 0.0f;
    EXPECT_TRUE(std::isinf(thin.FullFogDistance())) << "no density";
}

}  // namespace
