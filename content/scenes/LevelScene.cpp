#include "content/scenes/LevelScene.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "content/art/Patterns.h"
#include "content/meshes/Primitives.h"
#include "content/scenes/Environments.h"
#include "content/scenes/TutorialHandPicture.h"
#include "content/templates/RiderTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/GameCamera.h"
#include "game/camera/RiderLabelLayout.h"
#include "game/flow/GameManager.h"
#include "game/level/Fog.h"
#include "game/level/LevelLoader.h"
#include "game/level/SegmentSplit.h"
#include "game/race/FinishLineSegment.h"
#include "game/race/Bot.h"
#include "game/race/FinishLineTrigger.h"
#include "game/race/JumpingPeople.h"
#include "game/race/LevelManager.h"
#include "game/race/Pillow.h"
#include "game/track/SolidGradientShaderOffsetter.h"
#include "game/track/TextureOffsetter.h"
#include "game/track/Wind.h"
#include "game/rider/Avatar.h"
#include "game/rider/RiderRespawn.h"
#include "game/ui/TutorialHand.h"

namespace LevelScene {
namespace {

constexpr int kFloorLayer = 9;
constexpr int kIgnoreRaycastLayer = 2;
// The finish run-out: multipliers in a row, shuffled every level.
constexpr float kMultipliers[] = {1.0f, 1.5f, 2.0f, 3.0f, 5.0f};
constexpr float kSegmentLength = 12.0f;
constexpr float kRunOutWidth = 10.0f;
constexpr float kRunOutLength = 160.0f;
constexpr float kFinishLineTop = 1000.0f;  // above the end of the track

std::shared_ptr<Material> Lit(Color color, const char* name) {
    auto m = std::make_shared<Material>(ShaderKind::Lit);
    m->name = name;
    m->color = color;
    return m;
}

// A unit box spanning x 0..1 (so scaling along x grows it from its left edge), y and z ±0.5.
std::shared_ptr<Mesh> EdgeBox() {
    static const std::shared_ptr<Mesh> mesh = [] {
        MeshBuilder b;
        b.Box(Vec3(1.0f), Color::White(), MeshPlace{Vec3(0.5f, 0, 0)});
        return b.Build("EdgeBox");
    }();
    return mesh;
}

std::shared_ptr<Mesh> CentredBox() {
    static const std::shared_ptr<Mesh> mesh = [] {
        MeshBuilder b;
        b.Box(Vec3(1.0f), Color::White());
        return b.Build("Box");
    }();
    return mesh;
}

constexpr float kSplitTop = 1000.0f;  // the split's trigger reaches this far above the join
constexpr float kSplitDepth = 3.0f;   // along the track
// How far before the join the way out of the funnel sends riders to their lanes: at 60 units/s,
// faster than a turbo in the funnel leaves them, the move is over by the join.
constexpr float kSplitExitLead = 10.5f;

Template SplitTemplate(SegmentSplit::TriggerType type) {
    return Template{type == SegmentSplit::TriggerType::ENTER ? "SplitEnter" : "SplitExit", [type](SceneObject& root) {
                        // A block of trigger across every lane, deep enough along the track that
                        // a rider at twice top speed cannot step over it, and up into the sky: a
                        // rider a coil threw high over the join still changes lanes, instead of
                        // coming down on the seam between two tubes. Into the funnel it lies just
                        // past the join. Out of it, it lies far enough before the join that the
                        // 0.2 s move to a lane's depth is over, within the wide tube, before the
                        // four tubes begin: moved across at the join, riders went through the
                        // tubes' walls and edges, and most outer-lane riders lost nearly all
                        // their speed there.
                        SceneObject& trigger = SceneObject::Create("Trigger", &root.transform());
                        trigger.SetLayer(kIgnoreRaycastLayer);
                        // The split lifts a rider that sank below its trigger's height: only the
                        // box reaches up. On the way out that height lies above the wide tube's
                        // side, where the outer lanes' riders end their move: one the move pushed
                        // through the side comes back up over it instead of falling under the
                        // track.
                        const bool enter = type == SegmentSplit::TriggerType::ENTER;
                        trigger.transform().SetLocalPosition(enter ? Vec3(kSplitDepth * 0.5f, 1.0f, 0.0f)
                                                                   : Vec3(-kSplitExitLead, 1.5f, 0.0f));
                        BoxCollider& box = trigger.AddComponent<BoxCollider>();
                        box.SetIsTrigger(true);
                        box.SetCenter(Vec3(0.0f, kSplitTop * 0.5f - 3.0f, 0.0f));
                        box.SetSize(Vec3(kSplitDepth, kSplitTop, 10.0f));
                        trigger.AddComponent<SegmentSplit>().triggerType = type;
                    }};
}

// A floor slab shaded soft: every face takes nearly the top's light, and the sides darken a
// little toward their feet, so the slabs stepping down along the track read as one rolling
// ground instead of a stair of hard edges.
std::shared_ptr<Mesh> SoftSlab() {
    static const std::shared_ptr<Mesh> mesh = [] {
        std::vector<Vec3> v, n;
        std::vector<Color> c;
        std::vector<std::uint32_t> t;
        const Vec3 faces[] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}};
        for (const Vec3& f : faces) {
            const Vec3 up = std::abs(f.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
            const Vec3 right = glm::cross(f, up);
            const auto b = static_cast<std::uint32_t>(v.size());
            const Vec3 corners[] = {(f - right - up) * 0.5f, (f - right + up) * 0.5f, (f + right + up) * 0.5f,
                                    (f + right - up) * 0.5f};
            for (const Vec3& p : corners) {
                v.push_back(p);
                n.push_back(glm::normalize(Vec3(0, 1, 0) + f * 0.25f));
                const float shade = f.y > 0.5f ? 1.0f : 0.8f + 0.2f * (p.y + 0.5f);
                c.push_back(Color(shade, shade, shade, 1.0f));
            }
            t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        auto m = std::make_shared<Mesh>();
        m->name = "SoftSlab";
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetColors(std::move(c));
        m->SetTriangles(std::move(t));
        return m;
    }();
    return mesh;
}

Template BaseFloor(const Environment& env) {
    std::shared_ptr<Material> material = Lit(env.floorColor, "Floor");
    return Template{"BaseFloor", [material](SceneObject& root) {
                        root.transform().SetLocalScale(Vec3(1.0f, 1.0f, 40.0f));
                        MeshRenderer& r = root.AddComponent<MeshRenderer>();
                        r.mesh = SoftSlab();
                        r.SetSharedMaterial(material);
                    }};
}

Template CoinOrNothing() {
    if (const Template* coin = TemplateRegistry::Find("Coin")) return *coin;
    return Template{"Coin", [](SceneObject&) {}};
}

Fog& BuildFog(const Environment& env) {
    SceneObject& plane = SceneObject::Create("Fog");
    plane.transform().SetPosition(Vec3(400.0f, 0.0f, 3.0f));
    plane.transform().SetLocalScale(Vec3(1600.0f, 0.2f, 600.0f));
    MeshRenderer& r = plane.AddComponent<MeshRenderer>();
    r.mesh = CentredBox();
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->name = "FogPlane";
    material->color = env.fogPlaneColor;
    r.SetSharedMaterial(material);
    return plane.AddComponent<Fog>();
}

// What every pillow of a level draws with until it takes its rider's colour.
struct PillowLook {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};
PillowLook MakePillowLook();
void BuildPillow(SceneObject& root, const PillowLook& look);

// A checkered strip over the front of the arch's top bar, running like a marquee.
void BuildBanner(SceneObject& area) {
    constexpr float kLeft = -2.2f, kRight = 8.2f, kBottom = 7.7f, kTop = 8.5f, kFront = 0.2f;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "FinishBanner";
    mesh->SetVertices({{kFront, kBottom, kLeft}, {kFront, kTop, kLeft}, {kFront, kTop, kRight}, {kFront, kBottom, kRight}});
    mesh->SetNormals({{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}});
    // Squares as high as half the strip: two rows, and as many columns as fit.
    const float columns = (kRight - kLeft) / ((kTop - kBottom) * 0.5f) * 0.5f;
    mesh->SetUV({{0, 0}, {0, 1}, {columns, 1}, {columns, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    SceneObject& banner = SceneObject::Create("Banner", &area.transform());
    MeshRenderer& r = banner.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->name = "FinishBanner";
    material->mainTexture = Patterns::Checker();
    material->cull = CullMode::Off;
    r.SetSharedMaterial(material);
    r.clearsView = true;
    banner.AddComponent<TextureOffsetter>().direction = Vec2(0.5f, 0.0f);
}
void BuildSpectators(Transform& area);

FinishLineTrigger& BuildFinishArea() {
    SceneObject& area = SceneObject::Create("FinishArea");
    FinishLineTrigger& finish = area.AddComponent<FinishLineTrigger>();
    // The line itself: a trigger across every lane at the end of the track, deep enough that no
    // rider passes it between two steps, and a column up into the sky, so that one flying high
    // off a turbo ride or a hump still crosses it (climbing above it would take 140 units/s
    // straight up).
    area.SetLayer(kIgnoreRaycastLayer);
    BoxCollider& line = area.AddComponent<BoxCollider>();
    line.SetIsTrigger(true);
    line.SetCenter(Vec3(2.0f, kFinishLineTop * 0.5f - 2.5f, 3.0f));
    line.SetSize(Vec3(4.0f, kFinishLineTop + 5.0f, kRunOutWidth));

    SceneObject& arch = SceneObject::Create("Arch", &area.transform());
    static const std::shared_ptr<Mesh> archMesh = [] {
        MeshBuilder b;
        const Color white = Color::FromHex(0xffffff), dark = Color::FromHex(0x22304a);
        // The banner hangs above the chase camera's path (some 4 to 5 over the run-out), so the
        // camera glides under it and never stops inside it when the player's slide ends.
        b.Box(Vec3(0.5f, 8.5f, 0.5f), dark, MeshPlace{Vec3(0.5f, 3.75f, -2.2f)});
        b.Box(Vec3(0.5f, 8.5f, 0.5f), dark, MeshPlace{Vec3(0.5f, 3.75f, 8.2f)});
        for (int i = 0; i < 12; ++i)
            b.Box(Vec3(0.5f, 0.9f, 0.92f), i % 2 ? white : dark, MeshPlace{Vec3(0.5f, 8.1f, -2.0f + 0.92f * i)});
        return b.Build("FinishArch");
    }();
    MeshRenderer& archRenderer = arch.AddComponent<MeshRenderer>();
    archRenderer.mesh = archMesh;
    archRenderer.SetSharedMaterial(Lit(Color::White(), "FinishArch"));
    archRenderer.clearsView = true;  // never between the camera and the rider crossing the line
    BuildBanner(area);

    // The run-out floor: multiplier segments end to end, 0.5 below the track's end. They are
    // shuffled every level, so every two of the colours differ clearly in hue and lightness,
    // cool for the low multipliers to hot for the high ones.
    const Color shades[] = {Color::FromHex(0x5b8def), Color::FromHex(0x3ccf6e), Color::FromHex(0xffd23f),
                            Color::FromHex(0xff8a1f), Color::FromHex(0xf0386b)};
    for (std::size_t i = 0; i < std::size(kMultipliers); ++i) {
        SceneObject& s = SceneObject::Create("Multiplier", &area.transform());
        s.SetLayer(kFloorLayer);
        s.transform().SetLocalPosition(Vec3(kSegmentLength * static_cast<float>(i), -1.0f, 3.0f));
        s.transform().SetLocalScale(Vec3(kSegmentLength, 1.0f, kRunOutWidth));
        MeshRenderer& r = s.AddComponent<MeshRenderer>();
        r.mesh = EdgeBox();
        r.SetSharedMaterial(Lit(shades[i], "Multiplier"));
        BoxCollider& c = s.AddComponent<BoxCollider>();
        c.SetCenter(Vec3(0.5f, 0.0f, 0.0f));
        FinishLineSegment& segment = s.AddComponent<FinishLineSegment>();
        segment.multiplier = kMultipliers[i];
        finish.finishLineSegments.push_back(&segment);
    }
    // Past the multipliers the run-out goes on (a rest there counts x1) up to an end wall, so a
    // rider flying over the finish still comes down on the floor.
    const float segmentsEnd = kSegmentLength * static_cast<float>(std::size(kMultipliers));
    SceneObject& beyond = SceneObject::Create("RunOut", &area.transform());
    beyond.SetLayer(kFloorLayer);
    beyond.transform().SetLocalPosition(Vec3(segmentsEnd, -1.0f, 3.0f));
    beyond.transform().SetLocalScale(Vec3(kRunOutLength - segmentsEnd, 1.0f, kRunOutWidth));
    MeshRenderer& beyondRenderer = beyond.AddComponent<MeshRenderer>();
    beyondRenderer.mesh = EdgeBox();
    beyondRenderer.SetSharedMaterial(Lit(Color::FromHex(0xe9edf2), "RunOut"));
    beyond.AddComponent<BoxCollider>().SetCenter(Vec3(0.5f, 0.0f, 0.0f));
    SceneObject& endWall = SceneObject::Create("EndWall", &area.transform());
    endWall.transform().SetLocalPosition(Vec3(kRunOutLength, 1.0f, 3.0f));
    endWall.transform().SetLocalScale(Vec3(1.0f, 4.0f, kRunOutWidth));
    MeshRenderer& endRenderer = endWall.AddComponent<MeshRenderer>();
    endRenderer.mesh = EdgeBox();
    endRenderer.SetSharedMaterial(Lit(Color::FromHex(0xf4f1ea), "Wall"));
    endWall.AddComponent<BoxCollider>().SetCenter(Vec3(0.5f, 0.0f, 0.0f));

    // Low walls keep sliding riders on the run-out.
    for (const float z : {3.0f - kRunOutWidth * 0.5f, 3.0f + kRunOutWidth * 0.5f}) {
        SceneObject& wall = SceneObject::Create("Wall", &area.transform());
        wall.transform().SetLocalPosition(Vec3(0.0f, -0.2f, z));
        wall.transform().SetLocalScale(Vec3(kRunOutLength, 1.0f, 0.4f));
        MeshRenderer& r = wall.AddComponent<MeshRenderer>();
        r.mesh = EdgeBox();
        r.SetSharedMaterial(Lit(Color::FromHex(0xf4f1ea), "Wall"));
        wall.AddComponent<BoxCollider>().SetCenter(Vec3(0.5f, 0.0f, 0.0f));
    }
    // One label per segment, placed over its segment when the area is laid out. Each is a canvas
    // of its own, so it turns to the camera where it stands; their parent lifts them clear of
    // the floor.
    SceneObject& labels = SceneObject::Create("Labels", &area.transform());
    labels.transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    for (std::size_t i = 0; i < std::size(kMultipliers); ++i) {
        SceneObject& label = SceneObject::Create("MultiplierText", &labels.transform());
        label.AddComponent<RectTransform>().SetSizeDelta(Vec2(8.0f, 3.0f));
        label.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
        Text& text = label.AddComponent<Text>();
        text.fontSize = 1.6f;
        text.color = Color::White();
        Outline& edge = label.AddComponent<Outline>();
        edge.effectColor = Color(0.13f, 0.19f, 0.29f, 0.9f);
        edge.effectDistance = Vec2(0.12f, -0.12f);
        label.AddComponent<CanvasGroup>().blocksRaycasts = false;  // the label layout shows it ahead of the player
        finish.finishLineTexts.push_back(&text);
    }

    SceneObject& playerPillow = SceneObject::Create("PlayerPillow", &area.transform());
    const Vec3 pillowAt(0.0f, -0.5f, 3.0f);
    playerPillow.transform().SetLocalPosition(pillowAt);
    const PillowLook look = MakePillowLook();
    BuildPillow(playerPillow, look);
    finish.playerPillow = playerPillow.GetComponent<Pillow>();
    // Bots' pillows start where the player's does, wherever the loader has moved the area.
    finish.botPillowOffset = pillowAt;
    Ref<SceneObject> areaRef = &area;
    finish.clonePillow = Template{"Pillow", [areaRef, pillowAt, look](SceneObject& root) {
                                      if (areaRef) root.transform().SetPosition(areaRef->transform().position() + pillowAt);
                                      BuildPillow(root, look);
                                  }};
    BuildSpectators(area.transform());
    // Shown by the loader once it stands at the end of the track, not over the start grid.
    area.SetActive(false);
    return finish;
}

// One mesh and one first material for every pillow of a level: it builds one for each rider.
// The mesh is the same in every level, so it is built once.
PillowLook MakePillowLook() {
    static const std::shared_ptr<Mesh> mesh = [] {
        MeshBuilder b;
        b.Box(Vec3(1.6f, 0.35f, 1.2f), Color::White(), MeshPlace{Vec3(0, 0.175f, 0)});
        b.Box(Vec3(1.3f, 0.12f, 0.9f), Color(0.92f, 0.92f, 0.92f, 1.0f), MeshPlace{Vec3(0, 0.41f, 0)});
        return b.Build("Pillow");
    }();
    return {mesh, Lit(Color::White(), "Pillow")};
}

// A soft cushion with its distance readout; it takes its rider's colour.
void BuildPillow(SceneObject& root, const PillowLook& look) {
    SceneObject& cushion = SceneObject::Create("Cushion", &root.transform());
    MeshRenderer& r = cushion.AddComponent<MeshRenderer>();
    r.mesh = look.mesh;
    r.SetSharedMaterial(look.material);
    Pillow& pillow = root.AddComponent<Pillow>();
    pillow.rend = &r;

    // Low and on the camera's side of the cushion: on the screen it reads under the rider, never
    // over the rider's own label above the umbrella.
    SceneObject& label = SceneObject::Create("Distance", &root.transform());
    label.transform().SetLocalPosition(Vec3(-1.2f, 0.6f, 0));
    // Built with its rect, so a spare pillow shown at the finish adds nothing when it wakes.
    label.AddComponent<RectTransform>();
    label.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    RectTransform& rect = RectTransform::Create("Text", &label.transform());
    rect.SetSizeDelta(Vec2(4.0f, 1.0f));
    Text& text = rect.sceneObject().AddComponent<Text>();
    text.fontSize = 0.7f;
    text.color = Color::White();
    Outline& edge = rect.sceneObject().AddComponent<Outline>();
    edge.effectColor = Color(0.13f, 0.19f, 0.29f, 0.9f);
    edge.effectDistance = Vec2(0.04f, -0.04f);
    pillow.distanceText = &text;
}

void BuildSpectators(Transform& area) {
    static const std::shared_ptr<Mesh> figure = [] {
        MeshBuilder b;
        b.Cylinder(0.35f, 1.2f, 6, Color::White(), MeshPlace{Vec3(0, 0.6f, 0)});
        b.Sphere(0.32f, 3, 6, Color(1.0f, 0.86f, 0.72f, 1.0f), MeshPlace{Vec3(0, 1.5f, 0)});
        b.Box(Vec3(0.15f, 0.7f, 0.15f), Color::White(), MeshPlace{Vec3(0, 1.3f, 0.45f), Math::EulerToQuat(Vec3(30, 0, 0))});
        b.Box(Vec3(0.15f, 0.7f, 0.15f), Color::White(), MeshPlace{Vec3(0, 1.3f, -0.45f), Math::EulerToQuat(Vec3(-30, 0, 0))});
        return b.Build("Spectator");
    }();
    const std::shared_ptr<Material> material = Lit(Color::White(), "Spectator");
    const float length = kSegmentLength * static_cast<float>(std::size(kMultipliers));
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 12; ++i) {
            SceneObject& person = SceneObject::Create("Spectator", &area);
            const float z = side == 0 ? 3.0f + kRunOutWidth * 0.5f + 1.5f + (i % 2) : 3.0f - kRunOutWidth * 0.5f - 1.5f - (i % 2);
            person.transform().SetLocalPosition(Vec3(2.0f + length * static_cast<float>(i) / 12.0f, -0.5f, z));
            person.transform().SetLocalEulerAngles(Vec3(0, side == 0 ? 90.0f : -90.0f, 0));
            MeshRenderer& r = person.AddComponent<MeshRenderer>();
            r.mesh = figure;
            r.SetSharedMaterial(material);
            r.clearsView = true;
            person.AddComponent<JumpingPeople>();
        }
}

ParticleSystem& BuildConfetti() {
    SceneObject& o = SceneObject::Create("Confetti");
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.settings.burstCount = 180;
    p.settings.emissionRate = 0.0f;
    p.settings.looping = false;
    p.settings.duration = 0.1f;
    p.settings.maxParticles = 200;
    p.settings.color = Color::FromHex(0xffd94a);
    p.settings.size = 0.25f;
    p.settings.lifetime = 2.5f;
    p.settings.speed = 11.0f;
    p.settings.spreadAngle = 40.0f;
    p.settings.gravity = 0.6f;
    return p;
}

// The start grid: the front row holds the player and the three bots of a four-rider race, one
// per lane; the rest of the crowd starts in rows behind, each bot in the lane it returns to.
constexpr float kFrontRowX = 7.0f;
constexpr float kRowSpacing = 1.4f;
constexpr int kBotPool = 19;
// The bots' top speeds under their own push, one of these in turn: one a little slower than the
// player, one a little quicker and one quicker still, in the outer lane. Only the player knocks
// riders out; with bots at 25-25.75 the field crossed the line in a pack (winner's margin under
// 0.3 s on most short levels). The quickest in the outer lane wins its races by a clear margin
// without running away on the long levels, as it did from lanes 1 or 2.
constexpr float kBotTopSpeeds[] = {24.5f, 25.25f, 26.25f};

Vec3 GridPosition(int row, int lane) {
    const float x = kFrontRowX - kRowSpacing * static_cast<float>(row);
    // The first piece is flat under the grid; each rider starts just above its floor.
    return Vec3(x, 0.45f, 2.0f * static_cast<float>(lane));
}

// A band of haze around the horizon, drawn with the sky's own gradient in a warmer tint: it
// travels with the player (so it always stands at the horizon) and its gradient rises and sinks
// slowly, so the sky is never a still picture.
void BuildHorizonHaze(SceneObject& player) {
    constexpr int kSides = 24;
    constexpr float kRadius = 280.0f, kBelow = 30.0f, kAbove = 34.0f;
    // Warm and swaying at the foot, the sky's own colour and still at the top (a sky surface's
    // alpha weighs its sway): the band has no upper edge.
    const Color foot(1.0f, 0.93f, 0.84f, 1.0f);
    std::vector<Vec3> v;
    std::vector<Color> c;
    std::vector<std::uint32_t> t;
    for (int i = 0; i <= kSides; ++i) {
        const float a = 2.0f * Math::Pi * static_cast<float>(i) / kSides;
        const Vec3 round(std::cos(a) * kRadius, 0.0f, std::sin(a) * kRadius);
        v.push_back(round + Vec3(0, -kBelow, 0));
        v.push_back(round + Vec3(0, kAbove, 0));
        c.insert(c.end(), {foot, Color(1.0f, 1.0f, 1.0f, 0.0f)});
    }
    for (std::uint32_t i = 0; i < kSides; ++i) {
        const std::uint32_t b = 2 * i;
        t.insert(t.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "HorizonHaze";
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(t));
    mesh->RecalculateNormals();

    SceneObject& haze = SceneObject::Create("HorizonHaze");
    haze.transform().SetPosition(player.transform().position());
    MeshRenderer& r = haze.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    auto material = std::make_shared<Material>(ShaderKind::Sky);
    material->name = "HorizonHaze";
    material->cull = CullMode::Off;
    material->SetFloat("_Position", 0.0f);
    r.SetSharedMaterial(material);
    haze.AddComponent<Wind>().follow = &player;
    SolidGradientShaderOffsetter& sway = haze.AddComponent<SolidGradientShaderOffsetter>();
    sway.r = &r;
    sway.offset = 0.05f;
    sway.timeMultiplier = 0.35f;
}

// A rider that sinks below the fog has left the track and is brought back.
void WatchFog(SceneObject& rider, Fog& fog) {
    if (RiderRespawn* respawn = rider.GetComponent<RiderRespawn>()) respawn->fog = &fog;
}

// The bots the level races: the level the game is at decides, so the scene builds no spare
// riders to switch off (twenty riders cost a frame of building and another of tearing down).
// Opened on its own the level has no game to ask and keeps the whole pool.
int BotsToBuild() {
    if (GameManager::Instance == nullptr) return kBotPool;
    return std::min(kBotPool, LevelManager::BotCountFor(GameManager::Instance->LevelProgress));
}

void BuildRace(LevelManager& level, FinishLineTrigger& finish, Fog& fog) {
    // The player rides the lane the coin rows lie on, so the coins are its to take: from lane 1 it
    // met none outside the funnels, and they powered up the bot beside it.
    const int playerLane = 0;
    SceneObject& player = Instantiate(RiderTemplate::Player(), GridPosition(0, playerLane));
    WatchFog(player, fog);
    Avatar& playerAvatar = *player.GetComponent<Avatar>();
    playerAvatar.DepthIdex = playerLane;
    level.playerAvatar = &playerAvatar;
    BuildHorizonHaze(player);

    const int frontLanes[] = {1, 2, 3};
    const int botCount = BotsToBuild();
    for (int i = 0; i < botCount; ++i) {
        const int row = i < 3 ? 0 : 1 + (i - 3) / 4;
        const int lane = i < 3 ? frontLanes[i] : (i - 3) % 4;
        SceneObject& rider = Instantiate(RiderTemplate::Bot(), GridPosition(row, lane));
        WatchFog(rider, fog);
        Avatar& avatar = *rider.GetComponent<Avatar>();
        avatar.DepthIdex = lane;
        avatar.maxSpeed = kBotTopSpeeds[i % std::size(kBotTopSpeeds)];
        Bot& bot = rider.AddComponent<Bot>();
        bot.avatar = &avatar;
        level.bots.push_back(&bot);
    }
    // A pillow ready for each bot, so the finish builds nothing while the race runs.
    finish.pillows.reserve(static_cast<std::size_t>(botCount) + 1);
    for (int i = 0; i < botCount; ++i) {
        SceneObject& spare = Instantiate(finish.clonePillow);
        spare.SetActive(false);
        finish.sparePillows.push_back(spare.GetComponent<Pillow>());
    }

    // Behind and above the player: this pose is the camera's slow-speed pose.
    SceneObject& camObject = SceneObject::Create("GameCamera");
    const Vec3 playerAt = player.transform().position();
    camObject.transform().SetPosition(playerAt + Vec3(-7.0f, 4.0f, 0.0f));
    camObject.transform().LookAt(playerAt + Vec3(2.0f, 0.5f, 0.0f));
    Camera& camera = camObject.AddComponent<Camera>();
    camera.fieldOfView = 60.0f;
    camera.farClipPlane = 600.0f;
    // As far as a rider's label is still fading: a bot whose label is gone for nearness is
    // gone too, rather than a large shape across the bottom of the picture.
    camera.nearFieldDistance = 6.5f;
    camera.focusRadius = 0.9f;  // around the focus line: the rider's body up to its label
    camera.clearTopBand = 0.2f;  // the HUD's band: a bot flying through it is left out
    GameCamera& gameCamera = camObject.AddComponent<GameCamera>();
    gameCamera.cam = &camera;
    level.cam = &gameCamera;

    level.finishLine = &finish;
    level.confetti = &BuildConfetti();

    RiderLabelLayout& labels = SceneObject::Create("RiderLabels").AddComponent<RiderLabelLayout>();
    labels.cam = &camera;
    labels.level = &level;
    for (const Ref<Text>& text : finish.finishLineTexts)
        if (text) labels.groundLabels.push_back(text->sceneObject().GetComponent<CanvasGroup>());
}

// The tutorial's hand shows the press from the moment the level is up until the player crosses
// the line; the results are no time for it.
void StartTutorialHand(LevelManager& level, TutorialHand& hand) {
    Ref<SceneObject> handObject = &hand.sceneObject();
    level.playerAvatar->OnCrossedFinishLine.Subscribe(handObject.Get(), [handObject](Avatar*) {
        if (handObject) handObject->SetActive(false);
    });
    hand.Go();
}

}  // namespace

void Build(int sceneNumber) {
    const Environment env = Environments::ForScene(sceneNumber);
    Engine& engine = Engine::Current();
    engine.BeginConstruction();

    Environments::BuildSky(env);
    Fog& fog = BuildFog(env);
    FinishLineTrigger& finish = BuildFinishArea();

    SceneObject& loaderObject = SceneObject::Create("LevelLoader");
    LevelLoader& loader = loaderObject.AddComponent<LevelLoader>();
    loader.finishLine = &finish;
    loader.splitEnterPrefab = SplitTemplate(SegmentSplit::TriggerType::ENTER);
    loader.splitExitPrefab = SplitTemplate(SegmentSplit::TriggerType::EXIT);
    loader.coinPrefab = CoinOrNothing();
    loader.baseFloorPrefab = BaseFloor(env);
    loader.fog = &fog;
    loader.setDressingRightSpawnChance = 0.5f;
    loader.setDressings = env.decorations;

    SceneObject& director = SceneObject::Create("LevelManager");
    LevelManager& level = director.AddComponent<LevelManager>();
    level.LevelNumber = sceneNumber;
    level.levelLoader = &loader;
    BuildRace(level, finish, fog);
    // The level races the game's current level; level 0 is the tutorial.
    const bool tutorial = GameManager::Instance != nullptr && GameManager::Instance->LevelProgress == 0;
    TutorialHand* hand = tutorial ? &BuildTutorialHand(level.cam->sceneObject()) : nullptr;

    engine.EndConstruction();
    if (hand != nullptr) StartTutorialHand(level, *hand);
}

}  // namespace LevelScene
