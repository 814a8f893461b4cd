// What a camera's draw list keeps, throws away and batches together, CPU side: the device only
// ever sees these batches, so a wrong merge shows as a wrong colour or winding on screen and a
// missed one as a draw call too many.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace {

// A unit box with flat faces, built afresh each call: equal content, another Mesh object.
std::shared_ptr<Mesh> Box() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    const Vec3 normals[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vec3& n : normals) {
        const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 right = glm::cross(n, up);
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
    auto m = std::make_shared<Material>(shader);
    m->color = c;
    return m;
}

// A camera at the origin looking along +z with a 60° view and a far plane at 100.
class DrawListTest : public EngineTest {
protected:
    void SetUp() override {
        camera = &SceneObject::Create("camera").AddComponent<Camera>();
        camera->farClipPlane = 100.0f;
        camera->SetAspect(1.0f);
    }

    MeshRenderer& Add(Vec3 at, std::shared_ptr<Material> material, std::shared_ptr<Mesh> mesh = Box()) {
        MeshRenderer& r = SceneObject::Create("thing").AddComponent<MeshRenderer>();
        r.transform().SetPosition(at);
        r.mesh = std::move(mesh);
        r.SetSharedMaterial(std::move(material));
        return r;
    }

    void Build(float fullFogDistance = std::numeric_limits<float>::infinity()) {
        list.Build({camera->transform().position(), camera->ProjectionMatrix() * camera->worldToCameraMatrix(),
                    fullFogDistance});
    }

    Camera* camera = nullptr;
    DrawList list;
};

TEST_F(DrawListTest, RenderersDifferingOnlyInColourShareOneBatchWithTheirOwnColours) {
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) Add(Vec3(-2.0f + 2.0f * i, 0, 10), Coloured(colours[i]));
    Build();
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].instanceCount, 3u);
    ASSERT_EQ(list.instances().size(), 3u);
    EXPECT_EQ(list.instances()[0].model[3].x, 0.0f) << "the nearest first";
    for (const DrawInstance& instance : list.instances()) {
        // Each keeps its own colour with its own transform.
        const int i = static_cast<int>(std::lround((instance.model[3].x + 2.0f) / 2.0f));
        ASSERT_TRUE(i >= 0 && i < 3) << instance.model[3].x;
        EXPECT_EQ(instance.color.r, colours[i].r) << i;
        EXPECT_EQ(instance.color.g, colours[i].g) << i;
        EXPECT_EQ(instance.color.b, colours[i].b) << i;
    }
}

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
        EXPECT_EQ(list.visibleCount(), 2) << c.change;
        const DrawBatch& last = list.batches().back();
        EXPECT_EQ(last.cull, c.secondCull) << c.change;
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
    auto quadLike = Box();
    quadLike->SetColors(std::vector<Color>(quadLike->vertices().size(), Color(1, 1, 0, 1)));
    // Scene order near, far, middle: the far box and the near one are alike, the middle one is not.
    Add(Vec3(0, 0, 5), glass());
    Add(Vec3(0, 0, 30), glass());
    MeshRenderer& middle = Add(Vec3(0, 0, 15), glass(), quadLike);
    Add(Vec3(3, 0, 20), Coloured({0, 1, 0, 1}));
    Build();
    ASSERT_EQ(list.batches().size(), 4u);
    EXPECT_EQ(list.firstTransparent(), 1u);
    const float depths[] = {30, 15, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        const DrawBatch& b = list.batches()[1 + i];
        EXPECT_EQ(b.instanceCount, 1u) << "the middle one keeps the alike ones apart";
        EXPECT_EQ(list.instances()[b.firstInstance].model[3].z, depths[i]) << i;
    }

    middle.SetEnabled(false);
    Build();
    ASSERT_EQ(list.batches().size(), 2u) << "neighbours now: one batch";
    const DrawBatch& both = list.batches()[1];
    ASSERT_EQ(both.instanceCount, 2u);
    EXPECT_EQ(list.instances()[both.firstInstance].model[3].z, 30.0f) << "the far one first";
}

TEST_F(DrawListTest, OpaqueBatchesGoNearToFarWithinTheirQueue) {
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
        EXPECT_EQ(list.culledCount(), c.drawn ? 0 : 1) << c.where;
        r.sceneObject().SetActive(false);
    }
}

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
        auto changed = Box();
        c.apply(*changed);
        EXPECT_NE(changed->ContentHash(), before) << c.change;
    }
    b->SetColors(std::vector<Color>(b->vertices().size(), Color(1, 1, 1, 1)));
    EXPECT_NE(b->ContentHash(), before) << "worked out again after a change";
}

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
        EXPECT_LT((1.0f - look.FogFactor(d * 1.001f)) * 255.0f, 0.5f) << c.what << ": all fog from there on";
        EXPECT_GE((1.0f - look.FogFactor(d * 0.9f)) * 255.0f, 0.5f) << c.what << ": not much before";
    }
    RenderLook clear;
    EXPECT_TRUE(std::isinf(clear.FullFogDistance())) << "no fog";
    RenderLook inverted;
    inverted.fog = true;
    inverted.fogStartDistance = 100.0f;
    inverted.fogEndDistance = 10.0f;
    EXPECT_TRUE(std::isinf(inverted.FullFogDistance())) << "thinning with distance: never whole";
    RenderLook thin;
    thin.fog = true;
    thin.fogMode = FogMode::Exponential;
    thin.fogDensity = 0.0f;
    EXPECT_TRUE(std::isinf(thin.FullFogDistance())) << "no density";
}

}  // namespace
