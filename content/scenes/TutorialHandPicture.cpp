#include "content/scenes/TutorialHandPicture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/TutorialHand.h"

namespace {

constexpr int kPictureSize = 128;
constexpr Color kGlove = Color::FromHex(0xffffff);
constexpr Color kCuff = Color::FromHex(0x4aa3ff);
constexpr Color kInk = Color::FromHex(0x22304a);
constexpr float kOutline = 0.03f;  // in picture units (the picture is 1 across)

// Where the hand rests in the camera's space: two units ahead, low on the left, clear of the
// rider (in the middle) and of the menu's buttons (at the bottom right).
constexpr Vec3 kRestPosition{-0.22f, -0.84f, 2.0f};
constexpr float kPictureWorldSize = 0.4f;
// Up to the press, a small rock while held, back down; it fades out at the rest.
const Vec3 kPressPath[] = {
    {0.0f, 0.12f, 0.0f}, {0.03f, 0.13f, 0.0f}, {-0.03f, 0.13f, 0.0f}, {0.0f, 0.12f, 0.0f}, {0.0f, 0.0f, 0.0f},
};
constexpr float kMoveSpeed = 0.25f;  // units per second

// Signed distances (negative inside) of the hand's parts, in picture units, y up.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - radius;
}

float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float corner) {
    const Vec2 q = glm::abs(p - centre) - half + Vec2(corner);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

float Hand(Vec2 p) {
    float d = Capsule(p, Vec2(0.44f, 0.50f), Vec2(0.44f, 0.90f), 0.075f);          // the pointing finger
    d = std::min(d, RoundedBox(p, Vec2(0.53f, 0.40f), Vec2(0.18f, 0.15f), 0.08f));  // the palm
    d = std::min(d, Capsule(p, Vec2(0.57f, 0.50f), Vec2(0.57f, 0.56f), 0.062f));    // folded fingers
    d = std::min(d, Capsule(p, Vec2(0.67f, 0.48f), Vec2(0.67f, 0.53f), 0.058f));
    d = std::min(d, Capsule(p, Vec2(0.35f, 0.36f), Vec2(0.24f, 0.52f), 0.06f));     // the thumb
    return d;
}

float Cuff(Vec2 p) { return RoundedBox(p, Vec2(0.53f, 0.16f), Vec2(0.16f, 0.09f), 0.03f); }

std::shared_ptr<Texture2D> MakePicture() {
    auto texture = std::make_shared<Texture2D>(kPictureSize, kPictureSize);
    texture->wrapMode = TextureWrapMode::Clamp;
    const float pixel = 1.0f / kPictureSize;
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel);
            const float hand = Hand(p), cuff = Cuff(p);
            const float shape = std::min(hand, cuff);
            // Soft edges a pixel wide: the picture is drawn small and moves.
            const float coverage = std::clamp(0.5f - (shape - kOutline) / pixel, 0.0f, 1.0f);
            const float fill = std::clamp(0.5f - shape / pixel, 0.0f, 1.0f);
            const Color inside = cuff < hand ? kCuff : kGlove;
            Color c = inside * fill + kInk * (1.0f - fill);
            c.a = coverage;
            texture->SetPixel(x, y, c);
        }
    texture->Apply();
    return texture;
}

// A unit quad in x–y facing −z, toward a camera behind it; uv 0..1 with v up.
std::shared_ptr<Mesh> MakeQuad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "HandQuad";
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Made once per run, whichever comes first: a level's tutorial or the warm-up before it.
const std::shared_ptr<Texture2D>& Picture() {
    static const std::shared_ptr<Texture2D> picture = MakePicture();
    return picture;
}

const std::shared_ptr<Mesh>& Quad() {
    static const std::shared_ptr<Mesh> quad = MakeQuad();
    return quad;
}

}  // namespace

void PrepareTutorialHand() {
    Picture();
    Quad();
}

TutorialHand& BuildTutorialHand(SceneObject& camera) {
    const std::shared_ptr<Texture2D>& picture = Picture();
    const std::shared_ptr<Mesh>& quad = Quad();

    SceneObject& object = SceneObject::Create("TutorialHand", &camera.transform());
    object.transform().SetLocalPosition(kRestPosition);
    object.transform().SetLocalScale(Vec3(kPictureWorldSize));

    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->name = "TutorialHand";
    material->mainTexture = picture;
    material->transparent = true;
    material->renderQueue = Material::TransparentQueue + 100;  // over the other see-through things
    material->cull = CullMode::Off;
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = quad;
    renderer.SetSharedMaterial(std::move(material));

    TutorialHand& hand = object.AddComponent<TutorialHand>();
    hand.to.assign(std::begin(kPressPath), std::end(kPressPath));
    hand.moveSpeed = kMoveSpeed;
    hand.localPosition = true;
    hand.sr = &renderer;
    return hand;
}
