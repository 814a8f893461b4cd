/*
 * Turns a bare scene object into a coin, turbo pad, coil, crate, lock zone or tutorial volume. A
 * builder puts the collider and the gameplay component on the root it is given, hangs whatever is
 * drawn on child objects so that it can be scaled or spun without touching the collider, and
 * returns the gameplay component for the caller to tune. Meshes and most materials come from one
 * set, made on the first call to Shared() and held in common by the copies. RegisterAll wraps the
 * builders as templates at their default sizes.
 */
#include "content/templates/TrackObjectTemplates.h"

#include <cmath>
#include <memory>
#include <utility>

#include "content/meshes/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/Spline.h"
#include "game/track/Box.h"
#include "game/track/Coil.h"
#include "game/track/Coin.h"
#include "game/track/DebugObject.h"
#include "game/track/LockAvatarRotation.h"
#include "game/track/Rotator.h"
#include "game/track/TextureOffsetter.h"
#include "game/track/Turbo.h"
#include "game/ui/TutorialTrigger.h"

namespace TrackObjectTemplates {
namespace {

constexpr Color kGold = Color::FromHex(0xffc83a);
constexpr Color kDeepGold = Color::FromHex(0xe09a16);
constexpr Color kPadBase = Color::FromHex(0x2b2f3a);
constexpr Color kArrow = Color::FromHex(0xffe14d);
constexpr Color kSteel = Color::FromHex(0xb8c2cc);
constexpr Color kSpringRed = Color::FromHex(0xe8453c);
constexpr Color kCrate = Color::FromHex(0xc58a4a);
constexpr Color kCrateFrame = Color::FromHex(0x8a5a2b);

constexpr float kCoinRadius = 0.45f;
// Reaches 0.15 past the rim of the 0.45 disc, so a near miss still touches the trigger.
constexpr float kCoinTriggerRadius = 0.6f;
constexpr Vec3 kCoinSpin{0.0f, 180.0f, 0.0f};
// Arrows drift toward the push at this many pattern repeats per second.
constexpr float kArrowScrollRate = 1.5f;

// Meshes and textures every copy shares, made on first use.
struct Assets {
    std::shared_ptr<Mesh> coin;
    std::shared_ptr<Mesh> plate;   // unit box, scaled per pad
    std::shared_ptr<Mesh> quad;    // unit quad in x–z facing +y, uv 0..1
    std::shared_ptr<Mesh> spring;  // fits a unit box standing on the origin
    std::shared_ptr<Mesh> crate;   // unit crate centred on the origin
    std::shared_ptr<Mesh> unitBox;
    std::shared_ptr<Texture2D> arrows;
    // One material serves coin, plate, spring and crate, because their colours are given to the
    // mesh builder shape by shape.
    std::shared_ptr<Material> lit;
    std::shared_ptr<Material> sparkle;
    std::shared_ptr<Material> debugVolume;
};

std::shared_ptr<Mesh> MakeQuad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "TrackQuad";
    // u follows x and v follows z, so a texture's +u side lies toward the pad's +x once the quad
    // is scaled.
    mesh->SetVertices({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Clockwise seen from above: cross(b − a, c − a) points up.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

// One chevron pointing toward +u on a clear background; the wrap mode repeats it along the pad.
std::shared_ptr<Texture2D> MakeArrowTexture() {
    constexpr int kSize = 32;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->wrapMode = TextureWrapMode::Repeat;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sampling at texel centres keeps the chevron symmetric: rows 15 and 16 give v = 0.484
            // and 0.516, equally far from the middle.
            const float u = (static_cast<float>(x) + 0.5f) / kSize;
            const float v = (static_cast<float>(y) + 0.5f) / kSize;
            // The further a row is from the middle, the further back its stripe sits, which makes
            // the point. At v = 0.5 the stripe covers u from 0 to 0.32; at the outer edge, 0.42
            // away, the shift is 0.378 and it covers 0.622 to 0.942, which is the tail of the next
            // repeat's arrow. Taking only the fraction of band is what lets the pattern join up
            // across the wrap.
            const float band = u + std::abs(v - 0.5f) * 0.9f;
            const bool inArrow = band - std::floor(band) < 0.32f && std::abs(v - 0.5f) < 0.42f;
            texture->SetPixel(x, y, inArrow ? kArrow : Color::Clear());
        }
    texture->Apply();
    return texture;
}

std::shared_ptr<Mesh> MakeSpring() {
    MeshBuilder b;
    using Place = MeshBuilder::Place;
    // Heights here are fractions of the coil's size, since the mesh is scaled by it. The foot
    // fills 0 to 0.08, the core 0.08 to 0.88 and the top plate 0.87 to 0.97. Keep the shapes
    // within 0 to 1 in height and 0.5 in radius, or the spring outgrows its trigger.
    b.Cylinder(0.45f, 0.08f, 12, kSteel, Place{Vec3(0, 0.04f, 0)});
    for (int i = 0; i < 4; ++i) {
        // Rings sit at 0.2, 0.38, 0.56 and 0.74, clear of both end plates.
        const float y = 0.2f + 0.18f * static_cast<float>(i);
        b.Cylinder(0.34f, 0.06f, 12, kSpringRed, Place{Vec3(0, y, 0)});
    }
    b.Cylinder(0.12f, 0.8f, 8, kSteel, Place{Vec3(0, 0.48f, 0)});
    b.Cylinder(0.42f, 0.1f, 12, kSteel, Place{Vec3(0, 0.92f, 0)});
    return b.Build("Spring");
}

std::shared_ptr<Mesh> MakeCrate() {
    MeshBuilder b;
    using Place = MeshBuilder::Place;
    b.Box(Vec3(0.9f), kCrate);
    // Edge beams a little proud of the faces.
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 4; ++i) {
            Vec3 size(0.12f), at(0.0f);
            // Each beam runs the full unit length along its own axis, and the two bits of i choose
            // which of the four parallel edges it takes. For axis 0, i = 1 gives y = +0.44 and z =
            // -0.44.
            size[axis] = 1.0f;
            const int a = (axis + 1) % 3, c = (axis + 2) % 3;
            // 0.44 plus half the 0.12 thickness is 0.5, so the beams end exactly on the unit cube
            // while the core's faces stay at 0.45. The visual then matches a collider of the same
            // size.
            at[a] = (i & 1) ? 0.44f : -0.44f;
            at[c] = (i & 2) ? 0.44f : -0.44f;
            b.Box(size, kCrateFrame, Place{at});
        }
    return b.Build("Crate");
}

std::shared_ptr<Mesh> MakeCoin() {
    MeshBuilder b;
    // A disc standing on edge, its face toward the riders coming down the track.
    const Quat onEdge = Math::EulerToQuat(Vec3(0, 0, 90));
    b.Cylinder(kCoinRadius, 0.1f, 16, kGold, MeshBuilder::Place{Vec3(0.0f), onEdge});
    // The inner disc is smaller but thicker, 0.14 against 0.1, so it stands 0.02 proud on both
    // faces instead of fighting with the outer disc for the same depth.
    b.Cylinder(kCoinRadius * 0.6f, 0.14f, 16, kDeepGold, MeshBuilder::Place{Vec3(0.0f), onEdge});
    return b.Build("Coin");
}

const Assets& Shared() {
    // A function-local static is built once, on the first call, and lives until the program ends.
    // Its contents are shared, so changing one of these meshes or materials at run time changes
    // all the objects that use it.
    static const Assets assets = [] {
        Assets a;
        a.coin = MakeCoin();
        a.plate = MeshBuilder().Box(Vec3(1.0f), kPadBase).Build("TurboPlate");
        a.quad = MakeQuad();
        a.spring = MakeSpring();
        a.crate = MakeCrate();
        a.unitBox = MeshBuilder().Box(Vec3(1.0f), Color::White()).Build("UnitBox");
        a.arrows = MakeArrowTexture();
        a.lit = std::make_shared<Material>(ShaderKind::Lit);
        a.lit->name = "TrackObject";
        a.sparkle = std::make_shared<Material>(ShaderKind::Unlit);
        a.sparkle->name = "CoinSparkle";
        a.sparkle->transparent = true;
        a.sparkle->renderQueue = Material::TransparentQueue;
        a.debugVolume = std::make_shared<Material>(ShaderKind::Unlit);
        a.debugVolume->name = "DebugVolume";
        a.debugVolume->color = Color(0.3f, 0.6f, 1.0f, 0.25f);
        a.debugVolume->transparent = true;
        a.debugVolume->renderQueue = Material::TransparentQueue;
        // With culling off the inner faces are drawn too, so the volume stays visible when the
        // camera is inside it.
        a.debugVolume->cull = CullMode::Off;
        return a;
    }();
    return assets;
}

MeshRenderer& AddRenderer(SceneObject& o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    // Sets the shared material, so objects given the same pointer go on using one material.
    r.SetSharedMaterial(std::move(material));
    return r;
}

SceneObject& Child(SceneObject& parent, const char* name, Vec3 localPosition = Vec3(0.0f), Vec3 localScale = Vec3(1.0f)) {
    SceneObject& o = SceneObject::Create(name, &parent.transform());
    o.transform().SetLocalPosition(localPosition);
    o.transform().SetLocalScale(localScale);
    return o;
}

// A trigger box of `size` standing on the object's origin.
BoxCollider& StandingTrigger(SceneObject& root, Vec3 size) {
    root.SetLayer(PhysicsWorld::IgnoreRaycastLayer);
    BoxCollider& box = root.AddComponent<BoxCollider>();
    box.SetSize(size);
    // Raising the centre by half the height puts the bottom face on the origin: a height of 4
    // gives a centre of 2 and a box from 0 to 4.
    box.SetCenter(Vec3(0.0f, size.y * 0.5f, 0.0f));
    box.SetIsTrigger(true);
    return box;
}

}  // namespace

Coin& BuildCoin(SceneObject& root) {
    const Assets& a = Shared();
    // Set here because the coin's trigger is a sphere and does not go through StandingTrigger,
    // which does this for the box volumes.
    root.SetLayer(PhysicsWorld::IgnoreRaycastLayer);
    SphereCollider& trigger = root.AddComponent<SphereCollider>();
    trigger.SetRadius(kCoinTriggerRadius);
    trigger.SetIsTrigger(true);

    SceneObject& visual = Child(root, "Visual");
    AddRenderer(visual, a.coin, a.lit);
    visual.AddComponent<Rotator>().rotation = kCoinSpin;

    // Beside the visual, not under it: the visual shrinks to nothing on pick-up.
    SceneObject& burst = Child(root, "PickupBurst");
    ParticleSystem& particles = burst.AddComponent<ParticleSystem>();
    ParticleSettings& s = particles.settings;
    // With no steady emission, these 14 sparks are the whole effect. The cap of 16 has room for
    // one burst, not for two at once.
    s.burstCount = 14;
    s.emissionRate = 0.0f;
    s.duration = 0.3f;
    s.looping = false;
    s.maxParticles = 16;
    s.color = kGold;
    s.size = 0.16f;
    s.endSizeFactor = 0.0f;
    s.lifetime = 0.45f;
    s.speed = 4.0f;
    s.spreadAngle = 180.0f;
    s.gravity = 0.6f;
    particles.material = a.sparkle;

    Coin& coin = root.AddComponent<Coin>();
    // These fields are filled after AddComponent has returned, so code that runs while the Coin is
    // being created must not rely on them.
    coin.trigger = &trigger;
    coin.pickupParticle = &particles;
    coin.visualTransform = visual;
    return coin;
}

Turbo& BuildTurboPad(SceneObject& root, Vec3 size) {
    const Assets& a = Shared();
    StandingTrigger(root, size);
    Turbo& turbo = root.AddComponent<Turbo>();

    // The plate is 0.06 thick and centred at 0.03, so it rests on the floor. The pad's height
    // shapes only the trigger, not what is drawn.
    AddRenderer(Child(root, "Plate", Vec3(0, 0.03f, 0), Vec3(size.x, 0.06f, size.z * 0.9f)), a.plate, a.lit);

    // The pattern keeps its aspect whatever the pad's proportions.
    const float width = size.z * 0.7f;
    // Each pad needs a material of its own, because the texture scale depends on the pad's size
    // and the scroll belongs to the pad.
    auto arrowMaterial = std::make_shared<Material>(ShaderKind::Unlit);
    arrowMaterial->name = "TurboArrows";
    arrowMaterial->mainTexture = a.arrows;
    // Divides length by width to get the number of repeats: the default pad is 2.0 long with
    // arrows 1.19 wide, about 1.68 chevrons. The pad's z size must therefore be above zero.
    arrowMaterial->mainTextureScale = Vec2(size.x / width, 1.0f);
    arrowMaterial->transparent = true;
    arrowMaterial->renderQueue = Material::TransparentQueue;
    // At 0.065 the arrows float 0.005 above the plate's top, which keeps the two surfaces from
    // flickering through each other.
    SceneObject& arrows = Child(root, "Arrows", Vec3(0, 0.065f, 0), Vec3(size.x, 1.0f, width));
    AddRenderer(arrows, a.quad, std::move(arrowMaterial));
    // Sampling further along the texture moves the image back, so the scroll runs against the push.
    arrows.AddComponent<TextureOffsetter>().direction = Vec2(-kArrowScrollRate, 0.0f);
    return turbo;
}

Spline& AddRide(Turbo& pad, std::vector<SplinePoint> points) {
    // The curve goes on the pad's own object, so its points move and turn with the pad. Call this
    // once per pad, as an earlier Spline is not looked for.
    Spline& spline = pad.sceneObject().AddComponent<Spline>();
    spline.SetPoints(std::move(points));
    pad.spline = &spline;
    return spline;
}

std::vector<SplinePoint> DefaultRide() {
    // The curve is drawn at z = -1 so that the rider, kept one unit to its left, travels over the
    // pad's centre line. It climbs from 0.5 to 4.5 at x = 12 and ends 2 units up at x = 24.
    return {
        {Vec3(0.0f, 0.5f, -1.0f)}, {Vec3(6.0f, 3.0f, -1.0f)}, {Vec3(12.0f, 4.5f, -1.0f)},
        {Vec3(18.0f, 4.0f, -1.0f)}, {Vec3(24.0f, 2.0f, -1.0f)},
    };
}

Coil& BuildCoil(SceneObject& root, Vec3 size) {
    StandingTrigger(root, size);
    // The spring mesh already stands on its origin, so scaling alone fits it to the trigger and no
    // offset is needed.
    AddRenderer(Child(root, "Spring", Vec3(0.0f), Vec3(size.x, size.y, size.z)), Shared().spring, Shared().lit);
    return root.AddComponent<Coil>();
}

Box& BuildBox(SceneObject& root, Vec3 size, float mass) {
    // Unlike the other items this is a solid collider on the object's own layer, centred on the
    // origin like the crate mesh scaled to the same size.
    root.AddComponent<BoxCollider>().SetSize(size);
    RigidBody& body = root.AddComponent<RigidBody>();
    body.SetMass(mass);
    AddRenderer(Child(root, "Visual", Vec3(0.0f), size), Shared().crate, Shared().lit);
    // Added after its body: a box takes its body when it is created.
    return root.AddComponent<Box>();
}

LockAvatarRotation& BuildLockZone(SceneObject& root, Vec3 size) {
    StandingTrigger(root, size);
    // The unit box is centred on its origin, so it is raised by half the height to cover exactly
    // the trigger's volume.
    SceneObject& volume = Child(root, "DebugVolume", Vec3(0.0f, size.y * 0.5f, 0.0f), size);
    AddRenderer(volume, Shared().unitBox, Shared().debugVolume);
    volume.AddComponent<DebugObject>();
    return root.AddComponent<LockAvatarRotation>();
}

TutorialTrigger& BuildTutorialTrigger(SceneObject& root, Vec3 size, const std::string& text) {
    StandingTrigger(root, size);
    TutorialTrigger& trigger = root.AddComponent<TutorialTrigger>();
    trigger.tutorialText = text;
    return trigger;
}

void RegisterAll() {
    TemplateRegistry::Register(Template{kCoin, [](SceneObject& root) { BuildCoin(root); }});
    TemplateRegistry::Register(Template{kTurboPad, [](SceneObject& root) { BuildTurboPad(root); }});
    // The pad returned by the builder is handed straight to AddRide, so this is the plain pad plus
    // a ride.
    TemplateRegistry::Register(Template{kTurboPadSpline, [](SceneObject& root) { AddRide(BuildTurboPad(root), DefaultRide()); }});
    TemplateRegistry::Register(Template{kCoil, [](SceneObject& root) { BuildCoil(root); }});
    TemplateRegistry::Register(Template{kBox, [](SceneObject& root) { BuildBox(root); }});
    // Tutorial volumes have no template, since their size and text have no defaults.
    TemplateRegistry::Register(Template{kLockZone, [](SceneObject& root) { BuildLockZone(root); }});
}

}  // namespace TrackObjectTemplates
