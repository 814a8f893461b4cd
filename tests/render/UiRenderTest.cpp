/*
 * Draws canvases into an offscreen frame and checks the pixels that come back. Each test builds
 * its elements under a canvas, renders, and samples points inside and just outside the shape it
 * expects, against a camera that clears to black. Screen canvases are addressed in canvas units,
 * which the helpers halve into frame pixels; world-space labels are checked at points projected
 * through the camera. A change to an element shows only after another render, so tests that alter
 * one render again before sampling.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/OffscreenRenderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

constexpr int W = 540, H = 960;  // the game's portrait frame: half the canvas's 1080 × 1920
constexpr Color Red{1, 0, 0, 1}, Green{0, 1, 0, 1}, Blue{0, 0, 1, 1}, Black{0, 0, 0, 1};

// Compares red, green and blue and ignores alpha. The default tolerance is three steps of an 8-bit
// channel, so 252 still passes for 255, which leaves room for rounding in the blend.
bool Near(Color a, Color b, float tol = 3.0f / 255.0f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// A canvas over a black frame: a camera clears to black and shows nothing else.
class UiRenderTest : public EngineTest {
protected:
    void SetUp() override {
        // Set before the renderer is created, because Mesa reads its environment when the driver
        // starts. Shaders are then compiled afresh and no cache is written to the home folder.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::string error;
        renderer = OffscreenRenderer::Create(W, H, &error);
        ASSERT_TRUE(renderer) << error;
        // The screen is given the frame's own size, so pointer, canvas and pixel coordinates
        // differ only by the canvas scale.
        engine.input().SetScreenSize(Vec2(W, H));
        camera = &SceneObject::Create("camera").AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Black;
        canvas = &Canvas::Create("ui");
    }
    // The atlas is shared by the whole process; clearing it keeps a texture registered in one test
    // from being found in the next.
    void TearDown() override { SpriteAtlas::Clear(); }

    // An element centred at a canvas point, `size` canvas units.
    template <class G>
    G& Add(Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        RectTransform& rect = RectTransform::Create("element", parent ? parent : &canvas->transform());
        // Both anchors sit at the parent's lower-left corner and the pivot in the element's
        // middle, so `centre` is measured from that corner. Under a parent other than the canvas
        // it is relative to that parent, and callers that want the parent's middle change the
        // anchors afterwards.
        rect.SetLayout(Vec2(0), Vec2(0), Vec2(0.5f), centre, size);
        return rect.sceneObject().AddComponent<G>();
    }

    // The frame at a canvas point (the canvas is twice the frame's size).
    Color AtCanvas(Vec2 p) const { return renderer->GetPixel(static_cast<int>(p.x / 2), static_cast<int>(p.y / 2)); }

    // Frame pixels in a canvas rectangle close to `color`.
    int CountNear(Rect canvasRect, Color color) const {
        // One read of the whole frame serves the loops below; asking for each pixel by itself
        // would go back to the renderer thousands of times.
        const std::vector<std::uint8_t> rgba = renderer->ReadPixels();
        int n = 0;
        // Bounds are cut down to whole pixels and the far edges are left out: a canvas rectangle
        // from 140 to 940 across covers pixels 70 to 469.
        for (int y = static_cast<int>(canvasRect.y / 2); y < static_cast<int>((canvasRect.y + canvasRect.height) / 2); ++y)
            for (int x = static_cast<int>(canvasRect.x / 2); x < static_cast<int>((canvasRect.x + canvasRect.width) / 2); ++x) {
                // A rectangle may reach past the frame; those pixels are passed over so that the
                // index below stays inside the buffer.
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                // Four bytes a pixel, row after row: pixel (1, 2) starts at (2 · 540 + 1) · 4 =
                // 4324.
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4];
                // The wide tolerance takes in the softened edges of glyphs: (0, 0.8, 0) counts as
                // Green, (0, 0.5, 0) does not.
                if (Near({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1}, color, 60.0f / 255.0f)) ++n;
            }
        return n;
    }

    std::unique_ptr<OffscreenRenderer> renderer;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
};

// At half fill one side of the 400-unit square is drawn and the other is left black. Each case
// samples one point well inside each side, so swapping the origin swaps the two results.
TEST_F(UiRenderTest, FilledImagesShowTheirPart) {
    const struct {
        FillMethod method;
        int origin;
        const char* what;
        Vec2 shown, hidden;  // offsets from the centre, canvas units
    } cases[] = {
        {FillMethod::Horizontal, 0, "horizontal from the left", {-100, 0}, {100, 0}},
        {FillMethod::Horizontal, 1, "horizontal from the right", {100, 0}, {-100, 0}},
        {FillMethod::Vertical, 0, "vertical from the bottom", {0, -100}, {0, 100}},
        {FillMethod::Vertical, 1, "vertical from the top", {0, 100}, {0, -100}},
        // From the bottom, clockwise: bottom, left, top.
        {FillMethod::Radial360, 0, "radial from the bottom", {-150, 0}, {150, 0}},
    };
    const Vec2 centre(540, 960);
    Image& image = Add<Image>(centre, Vec2(400, 400));
    image.color = Red;
    image.type = ImageType::Filled;
    image.SetFillAmount(0.5f);
    for (const auto& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        renderer->Render();
        EXPECT_TRUE(Near(AtCanvas(centre + c.shown), Red)) << c.what;
        EXPECT_TRUE(Near(AtCanvas(centre + c.hidden), Black)) << c.what;
    }
    // The fill amount is still one half here. The point (150, 150) lies in the right half, which
    // the radial case just before left black, so red there shows that the whole square is drawn.
    image.type = ImageType::Simple;
    renderer->Render();
    EXPECT_TRUE(Near(AtCanvas(centre + Vec2(150, 150)), Red)) << "a simple image ignores its fill";
    // The square ends 200 units from its centre, so 210 is just past its edge.
    EXPECT_TRUE(Near(AtCanvas(centre + Vec2(210, 0)), Black)) << "nothing outside its rectangle";
}

TEST_F(UiRenderTest, CanvasStretchesOverTheFrameAtAnyScreenSize) {
    // Anchored to the canvas's top-right corner: 216 × 384 units, a fifth of each side.
    RectTransform& rect = RectTransform::Create("corner", &canvas->transform());
    // Anchors and pivot all sit at the top-right corner with no offset, so the element grows left
    // and down from it. In the frame it is 108 × 192 pixels whichever screen size is set.
    rect.SetLayout(Vec2(1), Vec2(1), Vec2(1), Vec2(0), Vec2(216, 384));
    rect.sceneObject().AddComponent<Image>().color = Green;
    for (Vec2 screen : {Vec2(W, H), Vec2(1080, 1920)}) {
        engine.input().SetScreenSize(screen);
        Frames(1);
        renderer->Render();
        EXPECT_TRUE(Near(renderer->GetPixel(W - 2, H - 2), Green)) << screen.x;
        // Three pixels inside the lower-left corner of the element, at (435, 771). The two checks
        // after it step three pixels outside the left edge and the lower edge.
        EXPECT_TRUE(Near(renderer->GetPixel(W - W / 5 + 3, H - H / 5 + 3), Green)) << screen.x;
        EXPECT_TRUE(Near(renderer->GetPixel(W - W / 5 - 3, H - 2), Black)) << screen.x;
        EXPECT_TRUE(Near(renderer->GetPixel(W - 2, H - H / 5 - 3), Black)) << screen.x;
    }
}

TEST_F(UiRenderTest, CanvasGroupAlphaFadesItsWholeSubtree) {
    RectTransform& group = RectTransform::Create("group", &canvas->transform());
    // The group covers the canvas, so positions measured from its lower-left corner are canvas
    // positions too.
    group.StretchToParent();
    CanvasGroup& fade = group.sceneObject().AddComponent<CanvasGroup>();
    Image& parent = Add<Image>(Vec2(300, 960), Vec2(200, 200), &group.transform());
    parent.color = Red;
    // The parent spans 200 to 400 across and the child 250 to 350. The sample at 220 therefore
    // sees the parent alone, and the one at 300 sees the child drawn over it.
    Image& child = Add<Image>(Vec2(0, 0), Vec2(100, 100), &parent.transform());
    child.rectTransform()->SetAnchors(Vec2(0.5f), Vec2(0.5f));  // centred on the parent
    child.color = Blue;
    const struct {
        float alpha;
        Color parent, child;
    } cases[] = {
        {1.0f, Red, Blue},
        {0.5f, {0.5f, 0, 0, 1}, {0.25f, 0, 0.5f, 1}},  // each element blends at half: the child over the parent
        {0.0f, Black, Black},
    };
    for (const auto& c : cases) {
        // At alpha 0.5 the red parent over black gives 0.5 red. The blue child over that keeps
        // half of it, 0.25 red, and adds 0.5 blue. Fading the subtree as one flattened picture
        // would give pure half blue instead.
        fade.SetAlpha(c.alpha);
        renderer->Render();
        EXPECT_TRUE(Near(AtCanvas(Vec2(300 - 80, 960)), c.parent, 4.0f / 255.0f)) << c.alpha;
        const Color got = AtCanvas(Vec2(300, 960));
        EXPECT_TRUE(Near(got, c.child, 4.0f / 255.0f)) << c.alpha << ": " << got.r << " " << got.g << " " << got.b;
    }
}

TEST_F(UiRenderTest, TextDrawsInItsColoursInsideItsRectangle) {
    if (!Font::Default()) GTEST_SKIP() << "no font installed (fonts-dejavu-core)";
    const Rect box{140, 860, 800, 200};
    Text& label = Add<Text>(box.center(), box.size());
    label.fontSize = 90;
    label.color = Green;
    label.SetText("<color=#f00>RED</color> GREEN");
    renderer->Render();
    // The left part ends at 460 and the right part starts at 540. The strip between them is not
    // counted by colour, so the place where the red run ends may shift a little with the font.
    const Rect left{box.x, box.y, box.width * 0.4f, box.height};
    const Rect right{box.x + box.width * 0.5f, box.y, box.width * 0.5f, box.height};
    EXPECT_GT(CountNear(left, Red), 500) << "the coloured run";
    EXPECT_EQ(CountNear(left, Green), 0);
    EXPECT_GT(CountNear(right, Green), 500) << "the label's colour";
    const int inside = CountNear(box, Green) + CountNear(box, Red);
    const int everywhere = CountNear({0, 0, 1080, 1920}, Green) + CountNear({0, 0, 1080, 1920}, Red);
    // The second count covers the whole canvas, so equality means that no red or green pixel lies
    // outside the box.
    EXPECT_EQ(everywhere, inside) << "nothing drawn outside the label's rectangle";

    // The label has already been drawn with glyphs, so this also checks that emptying the text
    // removes them.
    label.SetText("");
    renderer->Render();
    EXPECT_EQ(CountNear(box, Green), 0);
}

TEST_F(UiRenderTest, OutlineSurroundsItsGraphic) {
    Image& image = Add<Image>(Vec2(540, 960), Vec2(200, 200));
    image.color = Red;
    Outline& outline = image.sceneObject().AddComponent<Outline>();
    outline.effectColor = Blue;
    // The image spans 440 to 640 across, so the outline reaches from 420 to 660. The samples at
    // 650 and at (430, 1070) fall inside that band, and the one at 670 lies past it. The
    // upper-left sample matters because the distance itself points right and down: the outline
    // must appear on the opposite side as well.
    outline.effectDistance = Vec2(20, -20);
    renderer->Render();
    EXPECT_TRUE(Near(AtCanvas(Vec2(540, 960)), Red)) << "the graphic over its outline";
    EXPECT_TRUE(Near(AtCanvas(Vec2(540 + 110, 960)), Blue)) << "right of the rectangle";
    EXPECT_TRUE(Near(AtCanvas(Vec2(540 - 110, 960 + 110)), Blue)) << "above-left";
    EXPECT_TRUE(Near(AtCanvas(Vec2(540 + 130, 960)), Black)) << "beyond the outline";
}

TEST_F(UiRenderTest, SpritesAndRawImagesShowTheirTextures) {
    auto texture = std::make_shared<Texture2D>(2, 1);
    // Without smoothing, each texel fills its half with a flat colour; blending between the two
    // would tint the samples.
    texture->filterMode = FilterMode::Point;
    texture->SetPixel(0, 0, Red);
    texture->SetPixel(1, 0, Blue);
    texture->Apply();
    SpriteAtlas::Register("halves", texture);

    Image& sprite = Add<Image>(Vec2(300, 960), Vec2(200, 200));
    sprite.sprite.texture = "halves";
    RawImage& raw = Add<RawImage>(Vec2(800, 960), Vec2(200, 200));
    raw.textureName = "halves";
    // U runs from 0.5 to 1, which is the blue texel alone, so both samples of the raw image are
    // blue while the sprite shows red and blue.
    raw.uvRect = {0.5f, 0, 0.5f, 1};  // the right half only
    // Starts capturing before the first render, where the missing name is looked up.
    LogCapture log;
    Image& missing = Add<Image>(Vec2(540, 500), Vec2(100, 100));
    missing.sprite.texture = "nowhere";
    missing.color = Green;
    renderer->Render();
    // The second render meets the same missing sprite again; the single error expected below means
    // that the message is not repeated every frame.
    renderer->Render();

    EXPECT_TRUE(Near(AtCanvas(Vec2(250, 960)), Red)) << "sprite, left texel";
    EXPECT_TRUE(Near(AtCanvas(Vec2(350, 960)), Blue)) << "sprite, right texel";
    EXPECT_TRUE(Near(AtCanvas(Vec2(750, 960)), Blue)) << "raw image through its UV rectangle";
    EXPECT_TRUE(Near(AtCanvas(Vec2(850, 960)), Blue));
    EXPECT_TRUE(Near(AtCanvas(Vec2(540, 500)), Green)) << "a missing sprite draws plain";
    ASSERT_EQ(log.errors.size(), 1u) << "reported once";
    EXPECT_NE(log.errors[0].find("'nowhere'"), std::string::npos) << log.errors[0];
}

TEST_F(UiRenderTest, WorldSpaceCanvasFacesTheCameraAtItsPosition) {
    camera->transform().SetPosition({0, 0, -10});
    // A vertical angle of 60° puts the top of the view 30° above the axis, which the width sum
    // below uses.
    camera->fieldOfView = 60.0f;
    Canvas& label = Canvas::Create("label");
    label.renderMode = RenderMode::WorldSpace;
    // One canvas unit is a hundredth of a world unit; the canvas is turned edge-on to the camera,
    // which the label must not show.
    label.transform().SetPosition({1.5f, 0, 0});
    label.transform().SetLocalScale(Vec3(0.01f));
    label.transform().SetEulerAngles({0, 90, 0});
    Image& plate = Add<Image>(Vec2(0), Vec2(200, 200), &label.transform());
    // Replaces the corner anchors that Add sets, so that the plate's middle sits on the canvas's
    // own position. Scaled by 0.01, its 200 units become 2 world units.
    plate.rectTransform()->SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200, 200));
    plate.color = Green;
    renderer->Render();

    const Vec3 onScreen = camera->WorldToScreenPoint({1.5f, 0, 0});
    EXPECT_TRUE(Near(renderer->GetPixel(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y)), Green));
    // 2 world units wide at 10 away: a fraction 2 / (2·10·tan 30° · W/H) of the frame's width.
    const float halfWidthPixels = 1.0f / (10.0f * std::tan(30.0f * Math::Deg2Rad) * W / H) * W / 2;
    // A tenth inside the edge is green and a tenth outside is black, which pins the width and
    // would fail for a plate still seen edge-on.
    EXPECT_TRUE(Near(renderer->GetPixel(static_cast<int>(onScreen.x + halfWidthPixels * 0.9f), static_cast<int>(onScreen.y)), Green));
    EXPECT_TRUE(Near(renderer->GetPixel(static_cast<int>(onScreen.x + halfWidthPixels * 1.1f), static_cast<int>(onScreen.y)), Black));
    EXPECT_TRUE(Near(renderer->GetPixel(W / 2, H / 2), Black)) << "not at the screen's centre";

    // A wall in front of it hides it: labels are part of the 3D scene.
    auto wall = std::make_shared<Mesh>();
    wall->SetVertices({{-10, -10, 0}, {-10, 10, 0}, {10, 10, 0}, {10, -10, 0}});
    wall->SetTriangles({0, 1, 2, 0, 2, 3});
    MeshRenderer& wallRenderer = SceneObject::Create("wall").AddComponent<MeshRenderer>();
    // One unit nearer to the camera than the label. At that distance of 9 the view is about 5.8 by
    // 10.4 units, so the 20-unit wall fills it.
    wallRenderer.transform().SetPosition({0, 0, -1});
    wallRenderer.mesh = wall;
    auto blue = std::make_shared<Material>(ShaderKind::Unlit);
    blue->color = Blue;
    // An unlit material shows its plain colour, so the comparison with Blue does not depend on
    // lights.
    wallRenderer.SetSharedMaterial(blue);
    renderer->Render();
    EXPECT_TRUE(Near(renderer->GetPixel(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y)), Blue));
    // Unless it is drawn over the scene; a depth-tested label then still shows under the wall.
    label.overScene = true;
    // The second canvas keeps the default depth testing and sits at the mirrored position, so the
    // two labels do not overlap.
    Canvas& other = Canvas::Create("other");
    other.renderMode = RenderMode::WorldSpace;
    other.transform().SetPosition({-1.5f, 0, 0});
    other.transform().SetLocalScale(Vec3(0.01f));
    Image& otherPlate = Add<Image>(Vec2(0), Vec2(200, 200), &other.transform());
    otherPlate.rectTransform()->SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200, 200));
    otherPlate.color = Red;
    renderer->Render();
    EXPECT_TRUE(Near(renderer->GetPixel(static_cast<int>(onScreen.x), static_cast<int>(onScreen.y)), Green));
    const Vec3 otherOnScreen = camera->WorldToScreenPoint({-1.5f, 0, 0});
    // Blue here means that drawing the first label over the scene has not lifted the second one
    // out from behind the wall.
    EXPECT_TRUE(Near(renderer->GetPixel(static_cast<int>(otherOnScreen.x), static_cast<int>(otherOnScreen.y)), Blue));
    // Hides the second label and puts the first back under depth testing, so the saved picture
    // shows one ordinary label.
    other.sceneObject().SetActive(false);
    label.overScene = false;

    const std::filesystem::path shot = std::filesystem::current_path() / "ui_world_label.png";
    wallRenderer.SetEnabled(false);
    renderer->Render();
    // Checks only that the picture could be written; its contents are left for a person to look
    // at.
    EXPECT_EQ(renderer->SaveScreenshot(shot.string()), std::nullopt);
}

TEST_F(UiRenderTest, WorldSpaceLabelsFadeNearTheCameraAndGoInTheFullFog) {
    camera->transform().SetPosition({0, 0, -10});
    Canvas& label = Canvas::Create("label");
    label.renderMode = RenderMode::WorldSpace;
    label.transform().SetLocalScale(Vec3(0.01f));
    Image& plate = Add<Image>(Vec2(0), Vec2(200, 200), &label.transform());
    plate.rectTransform()->SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200, 200));
    plate.color = Green;
    // Halfway through the fade, where half the green should be left. The cases take both distances
    // from the renderer, so they follow if its constants change.
    const float between = (UiRenderer::kNearHide + UiRenderer::kNearFadeStart) * 0.5f;
    const struct {
        float depth;
        Color seen;
    } cases[] = {
        {20.0f, Green},
        {UiRenderer::kNearFadeStart + 0.1f, Green},
        {between, {0, 0.5f, 0, 1}},
        {UiRenderer::kNearHide - 0.1f, Black},
        {1.0f, Black},  // it would fill the frame
    };
    for (const auto& c : cases) {
        // The camera stands at z = -10, so a depth of 20 places the label at z = 10.
        label.transform().SetPosition({0, 0, -10 + c.depth});
        renderer->Render();
        const Color got = renderer->GetPixel(W / 2, H / 2);
        EXPECT_TRUE(Near(got, c.seen, 6.0f / 255.0f)) << c.depth << ": " << got.r << " " << got.g << " " << got.b;
    }

    // Where the fog covers everything, labels go with the meshes.
    RenderSettings& settings = SceneObject::Create("environment").AddComponent<RenderSettings>();
    // Fog is set up only after the fade cases, which therefore run without it. It is complete at
    // 15, between the two distances tried below: 20 hides the label and 10 leaves it in its full
    // colour.
    settings.look.fog = true;
    settings.look.fogStartDistance = 10.0f;
    settings.look.fogEndDistance = 15.0f;
    label.transform().SetPosition({0, 0, 10});
    renderer->Render();
    EXPECT_TRUE(Near(renderer->GetPixel(W / 2, H / 2), Black)) << "20 away, past the fog's end";
    label.transform().SetPosition({0, 0, 0});
    renderer->Render();
    EXPECT_TRUE(Near(renderer->GetPixel(W / 2, H / 2), Green)) << "10 away: labels are not fogged";
}

}  // namespace
