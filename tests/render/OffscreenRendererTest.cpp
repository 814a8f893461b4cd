#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/OffscreenRenderer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

constexpr int Size = 64;

// A box of 24 vertices (flat faces), front faces clockwise seen from outside.
std::shared_ptr<Mesh> MakeBox(float size) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> triangles;
    const Vec3 normals[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vec3& n : normals) {
        const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 right = glm::cross(n, up);  // as seen from outside, looking along −n
        const Vec3 c = n * (size * 0.5f);
        const float h = size * 0.5f;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {c - right * h - up * h, c - right * h + up * h, c + right * h + up * h,
                                         c + right * h - up * h});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

// A quad facing −z with uv (0,0) at its bottom-left; no normals, so it is shaded flat.
std::shared_ptr<Mesh> MakeQuad(float size) {
    auto mesh = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    mesh->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}});
    mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

void ExpectColor(Color actual, Color expected, const char* where) {
    const float tol = 2.5f / 255.0f;
    EXPECT_NEAR(actual.r, expected.r, tol) << where;
    EXPECT_NEAR(actual.g, expected.g, tol) << where;
    EXPECT_NEAR(actual.b, expected.b, tol) << where;
}

// A camera at z = −5 looking along +z at the origin, a white light shining the same way (so
// faces toward the camera get it fully), plain equator ambient and a two-colour sky.
class OffscreenRendererTest : public EngineTest {
protected:
    void SetUp() override {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::string error;
        renderer = OffscreenRenderer::Create(Size, Size, &error);
        ASSERT_TRUE(renderer) << error;

        camera = &SceneObject::Create("camera").AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -5});
        camera->fieldOfView = 60.0f;

        Light& light = SceneObject::Create("sun").AddComponent<Light>();
        light.color = {0.5f, 0.5f, 0.5f, 1};
        light.transform().SetForward({0, 0, 1});

        settings = &SceneObject::Create("environment").AddComponent<RenderSettings>();
        settings->look.skyTopColor = {0, 0, 1, 1};
        settings->look.skyBottomColor = {0, 1, 0, 1};
        settings->look.ambientEquatorColor = {0.2f, 0.2f, 0.2f, 1};
    }

    MeshRenderer& Add(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
        MeshRenderer& r = SceneObject::Create("thing").AddComponent<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.SetSharedMaterial(std::move(material));
        return r;
    }

    Color At(int x, int y) const { return renderer->GetPixel(x, y); }
    // The gradient at a pixel of a square frame `size` wide: by the height of the view ray over
    // the horizon (the camera looks level), eased from the bottom colour at the horizon to the
    // top colour well above it.
    Color Sky(float x, float y, int size = Size) const {
        const float k = std::tan(30.0f * Math::Deg2Rad);
        const Vec3 ray = glm::normalize(Vec3(((x + 0.5f) / size * 2.0f - 1.0f) * k, ((y + 0.5f) / size * 2.0f - 1.0f) * k, 1.0f));
        const float u = std::clamp((ray.y + 0.02f) / 0.77f, 0.0f, 1.0f);
        const float t = u * u * (3.0f - 2.0f * u);
        return LerpUnclamped(settings->look.skyBottomColor, settings->look.skyTopColor, t * (2.0f - t));
    }

    std::unique_ptr<OffscreenRenderer> renderer;
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
};

TEST_F(OffscreenRendererTest, LitBoxOverSkyGradient) {
    auto red = std::make_shared<Material>(ShaderKind::Lit);
    red->color = {1, 0, 0, 1};
    Add(MakeBox(2.0f), red);
    ASSERT_TRUE(renderer->Render());
    EXPECT_EQ(renderer->lastDrawCount(), 1);

    // The face toward the camera: red × (equator ambient 0.2 + light 0.5). Its back face would
    // get ambient only, so a winding or normal fault shows here.
    ExpectColor(At(Size / 2, Size / 2), {0.7f, 0, 0, 1}, "centre");
    ExpectColor(At(0, Size - 1), Sky(0, Size - 1), "top-left corner");
    ExpectColor(At(Size - 1, 0), Sky(Size - 1, 0), "bottom-right corner");

    const std::filesystem::path shot = std::filesystem::current_path() / "offscreen_box.png";
    std::filesystem::remove(shot);
    EXPECT_EQ(renderer->SaveScreenshot(shot.string()), std::nullopt);
    std::ifstream file(shot, std::ios::binary);
    char signature[4] = {};
    file.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    EXPECT_NE(renderer->SaveScreenshot("/no/such/folder/shot.png"), std::nullopt);
}

TEST_F(OffscreenRendererTest, AlikeBoxesInManyColoursDrawAsOneInstancedCall) {
    // Four boxes built apart from the same recipe; the second is mirrored, which turns its
    // winding over and so needs a draw of its own with the other side culled.
    engine.input().SetScreenSize(Vec2(Size, Size));  // screen points are the frame's pixels
    const struct {
        float x;
        Color color;
        bool mirrored;
    } boxes[] = {
        {-2.1f, {1, 0, 0, 1}, false},
        {-0.7f, {1, 1, 0, 1}, true},
        {0.7f, {0, 1, 0, 1}, false},
        {2.1f, {0, 0, 1, 1}, false},
    };
    for (const auto& b : boxes) {
        auto material = std::make_shared<Material>(ShaderKind::Lit);
        material->color = b.color;
        MeshRenderer& r = Add(MakeBox(0.8f), material);
        r.transform().SetPosition({b.x, 0, 0});
        if (b.mirrored) r.transform().SetLocalScale({-1, 1, 1});
    }
    ASSERT_TRUE(renderer->Render());
    EXPECT_EQ(renderer->lastDrawCount(), 4);
    EXPECT_EQ(renderer->stats().drawCalls, 3) << "the sky, the three alike boxes, the mirrored one";
    EXPECT_EQ(renderer->stats().triangles, 1 + 4 * 12);
    for (const auto& b : boxes) {
        const Vec3 p = camera->WorldToScreenPoint({b.x, 0, -0.4f});
        // Lit like the single box: each in its own colour, its near face toward the light.
        const Color expected{b.color.r * 0.7f, b.color.g * 0.7f, b.color.b * 0.7f, 1};
        ExpectColor(At(static_cast<int>(p.x), static_cast<int>(p.y)), expected, b.mirrored ? "mirrored box" : "box");
    }
}

TEST_F(OffscreenRendererTest, TexturedQuadShowsTexelsUpsideRightAndFollowsApply) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    texture->filterMode = FilterMode::Point;
    texture->SetPixel(0, 0, {1, 0, 0, 1});  // bottom-left
    texture->SetPixel(1, 0, {0, 1, 0, 1});
    texture->SetPixel(0, 1, {0, 0, 1, 1});  // top-left
    texture->SetPixel(1, 1, {1, 1, 1, 1});
    texture->Apply();
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->mainTexture = texture;
    material->color = {1, 1, 0.5f, 1};
    Add(MakeQuad(4.0f), material);  // fills most of the view
    ASSERT_TRUE(renderer->Render());

    const int lo = Size / 2 - 8, hi = Size / 2 + 8;
    ExpectColor(At(lo, lo), {1, 0, 0, 1}, "bottom-left");
    ExpectColor(At(hi, lo), {0, 1, 0, 1}, "bottom-right");
    ExpectColor(At(lo, hi), {0, 0, 0.5f, 1}, "top-left, times the colour");
    ExpectColor(At(hi, hi), {1, 1, 0.5f, 1}, "top-right");

    texture->SetPixel(0, 0, {0, 1, 1, 1});
    ASSERT_TRUE(renderer->Render());
    ExpectColor(At(lo, lo), {1, 0, 0, 1}, "not applied yet");
    texture->Apply();
    ASSERT_TRUE(renderer->Render());
    ExpectColor(At(lo, lo), {0, 1, 0.5f, 1}, "applied");
}

TEST_F(OffscreenRendererTest, TubeStripShowsPaintAndUnpaintedCellsWhite) {
    auto strip = std::make_shared<Texture2D>(1, 4, TextureFormat::RGBAFloat);
    strip->filterMode = FilterMode::Point;
    strip->wrapMode = TextureWrapMode::Mirror;
    strip->SetPixel(0, 0, {1, 0, 0, 1});
    strip->SetPixel(0, 2, {0, 0, 1, 1});  // rows 1 and 3 stay (0, 0, 0, 0): unpainted
    strip->Apply();
    auto tube = std::make_shared<Material>(ShaderKind::Tube);
    tube->mainTexture = strip;
    settings->look.ambientEquatorColor = {0.5f, 0.5f, 0.5f, 1};  // with the light: full brightness
    Add(MakeQuad(4.0f), tube);
    ASSERT_TRUE(renderer->Render());

    // The quad spans rows 32 ± 27.7; each strip cell is a quarter of it.
    const struct {
        int y;
        Color color;
        const char* cell;
    } cases[] = {
        {32 - 21, {1, 0, 0, 1}, "row 0 red"},
        {32 - 7, {1, 1, 1, 1}, "row 1 unpainted"},
        {32 + 7, {0, 0, 1, 1}, "row 2 blue"},
        {32 + 21, {1, 1, 1, 1}, "row 3 unpainted"},
    };
    for (const auto& c : cases) ExpectColor(At(Size / 2, c.y), c.color, c.cell);
}

TEST_F(OffscreenRendererTest, FogCoversDistantSurfaces) {
    settings->look.fog = true;
    settings->look.fogColor = {0.9f, 0.8f, 0.1f, 1};
    settings->look.fogStartDistance = 1.0f;
    settings->look.fogEndDistance = 5.0f;  // the quad is 5 away: its centre is all fog
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->color = {0, 0, 1, 1};
    MeshRenderer& quad = Add(MakeQuad(2.0f), material);
    ASSERT_TRUE(renderer->Render());
    ExpectColor(At(Size / 2, Size / 2), {0.9f, 0.8f, 0.1f, 1}, "fully fogged");
    EXPECT_EQ(renderer->lastDrawCount(), 1);

    settings->look.fogEndDistance = 3.0f;  // wholly past the fog's end: not drawn at all
    ASSERT_TRUE(renderer->Render());
    EXPECT_EQ(renderer->lastDrawCount(), 0);
    ExpectColor(At(Size / 2, Size / 2), Sky(Size / 2, Size / 2), "left out");

    settings->look.fogEndDistance = 9.0f;  // half way through the fog
    ASSERT_TRUE(renderer->Render());
    ExpectColor(At(Size / 2, Size / 2), {0.45f, 0.4f, 0.55f, 1}, "half fogged");

    quad.SetEnabled(false);
    ASSERT_TRUE(renderer->Render());
    ExpectColor(At(Size / 2, Size / 2), Sky(Size / 2, Size / 2), "a disabled renderer is not drawn");
}

TEST_F(OffscreenRendererTest, FogGoesByEachFragmentsDistanceFromTheEyeInEveryMode) {
    // A black wall 5 ahead filling the view under white fog: each pixel shows the fog amount.
    // Off the centre the eye is further from the wall than the depth, so the corners show more.
    settings->look.fog = true;
    settings->look.fogColor = {1, 1, 1, 1};
    auto black = std::make_shared<Material>(ShaderKind::Unlit);
    black->color = {0, 0, 0, 1};
    Add(MakeQuad(20.0f), black);
    const struct {
        FogMode mode;
        float start, end, density;
    } modes[] = {
        {FogMode::Linear, 2.0f, 9.0f, 0.0f},
        {FogMode::Exponential, 0.0f, 0.0f, 0.15f},
        {FogMode::ExponentialSquared, 0.0f, 0.0f, 0.15f},
    };
    const int pixels[][2] = {{Size / 2, Size / 2}, {2, Size - 3}, {Size - 5, 9}};
    const float tanHalf = std::tan(30.0f * Math::Deg2Rad);
    for (const auto& m : modes) {
        settings->look.fogMode = m.mode;
        settings->look.fogStartDistance = m.start;
        settings->look.fogEndDistance = m.end;
        settings->look.fogDensity = m.density;
        ASSERT_TRUE(renderer->Render());
        for (const auto& p : pixels) {
            const Vec2 ndc = (Vec2(p[0], p[1]) + 0.5f) / float(Size) * 2.0f - 1.0f;
            const float distance = 5.0f * glm::length(Vec3(ndc * tanHalf, 1.0f));
            const float fog = settings->look.FogFactor(distance);
            ExpectColor(At(p[0], p[1]), {fog, fog, fog, 1}, ("fog mode " + std::to_string(int(m.mode))).c_str());
        }
    }
}

TEST_F(OffscreenRendererTest, CameraRendersIntoItsTargetTextureForReadPixels) {
    auto red = std::make_shared<Material>(ShaderKind::Unlit);
    red->color = {1, 0, 0, 1};
    Add(MakeBox(2.0f), red);
    camera->targetTexture = std::make_shared<RenderTexture>(16, 16);
    camera->Render();

    RenderTexture::SetActive(camera->targetTexture.get());
    Texture2D capture(16, 16);
    capture.ReadPixels(0, 0, 16, 16, 0, 0);
    RenderTexture::SetActive(nullptr);
    ExpectColor(capture.GetPixel(8, 8), {1, 0, 0, 1}, "centre of the target");
    ExpectColor(capture.GetPixel(0, 15), Sky(0, 15, 16), "sky in the target's corner");
}

TEST_F(OffscreenRendererTest, NoCameraIsReportedOnceAndRendersNothing) {
    LogCapture log;
    camera->SetEnabled(false);
    EXPECT_FALSE(renderer->Render());
    EXPECT_FALSE(renderer->Render());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Offscreen renderer: the scene has no active camera to render");
}

TEST(OffscreenRendererErrors, BadSizeAndMalformedMeshAreReported) {
    LogCapture log;
    std::string error;
    EXPECT_EQ(OffscreenRenderer::Create(0, 64, &error), nullptr);
    EXPECT_EQ(error, "Offscreen renderer unavailable: frame size 0x64 is not positive");

    Engine engine;
    auto renderer = OffscreenRenderer::Create(8, 8, &error);
    ASSERT_TRUE(renderer) << error;
    SceneObject::Create("camera").AddComponent<Camera>();
    MeshRenderer& broken = SceneObject::Create("broken").AddComponent<MeshRenderer>();
    broken.mesh = std::make_shared<Mesh>();
    broken.mesh->name = "broken";
    broken.mesh->SetVertices({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}});
    broken.mesh->SetTriangles({0, 1, 7});
    broken.SetSharedMaterial(std::make_shared<Material>());
    EXPECT_TRUE(renderer->Render());
    EXPECT_TRUE(renderer->Render());
    EXPECT_EQ(log.errors.back(), "Renderer skips mesh 'broken': index 7 out of range (3 vertices)");
    EXPECT_EQ(log.errors.size(), 2u) << "once per problem, not every frame";
}

// Run by its own ctest entry with EGL pointed at a vendor file that does not exist.
TEST(OffscreenRendererWithoutEgl, CreateFailsWithAClearMessage) {
    if (!std::getenv("TUBESLIDE_EXPECT_NO_EGL")) GTEST_SKIP() << "needs EGL hidden (see tests/CMakeLists.txt)";
    LogCapture log;
    std::string error;
    EXPECT_EQ(OffscreenRenderer::Create(64, 64, &error), nullptr);
    EXPECT_EQ(error.rfind("Offscreen renderer unavailable: ", 0), 0u) << error;
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], error);
}

}  // namespace
