#include "content/templates/RiderTemplate.h"

#include <cmath>
#include <limits>
#include <memory>

#include "content/meshes/Primitives.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/LookAtMainCamera.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "game/rider/Board.h"
#include "game/rider/RiderRespawn.h"
#include "game/rider/Umbrella.h"
#include "game/track/Rotator.h"

namespace RiderTemplate {
namespace {

constexpr Color kSkin = Color::White();  // the material's colour shows through
constexpr Color kDark{0.15f, 0.15f, 0.18f, 1.0f};
constexpr Color kMeterAmber{1.0f, 0.75f, 0.0f, 1.0f};
constexpr float kLabelScale = 0.01f;  // canvas units to world units
constexpr Vec2 kLabelsPosition{0.0f, 1.45f};  // just clears the raised umbrella
constexpr const char* kSkullSprite = "Skull";
constexpr float kRiderMass = 2.0f;
// A power-up is a short burst: the speed it leaves above the top speed fades only slowly, so at
// 1.5 s the rider on the coins' lane won a third of four-rider races by a median 3.3 s; at 0.4 s
// it wins by about a second.
constexpr float kPowerMeterSeconds = 0.4f;
constexpr float kPowerPerCoinSeconds = 0.081f;  // five coins make 0.405, over the capacity
constexpr float kPowerUpFirstPush = 4.0f;
// A hop of 7.5 units/s lasts 1.5 s on the flat, about 1.2 s of it more than a unit up, and still
// clears a box; at 10 it lasted 2 s, and a hop on any crest stayed in the air for 3 to 5 s.
constexpr float kJumpSpeed = 7.5f;
// The push while holding, scaled with the mass so the heavier rider picks up speed as briskly as
// a unit-mass one did: with the rider's default push it took about 3 s from the start to 25 u/s.
constexpr float kThrustForce = 1000.0f * kRiderMass;

SceneObject& Child(const char* name, SceneObject& parent, Vec3 localPosition = Vec3(0.0f)) {
    SceneObject& o = SceneObject::Create(name, &parent.transform());
    o.transform().SetLocalPosition(localPosition);
    return o;
}

// A bot never fills the chase camera's view: near the lens or in front of the player it is left
// out of the picture. Set as each part is made, not by a search of the built rider.
MeshRenderer& AddRenderer(SceneObject& o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, bool clearsView) {
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.SetSharedMaterial(std::move(material));
    r.clearsView = clearsView;
    return r;
}

// Every rider's effects start with the same plain material; a rider swaps in its skin, never
// changes this one, so one serves them all.
const std::shared_ptr<Material>& EffectMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>(ShaderKind::Unlit);
    return material;
}

ParticleSystem& AddEffect(SceneObject& o, const ParticleSettings& settings) {
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.settings = settings;
    p.material = EffectMaterial();
    return p;
}

Quat AboutZ(float degrees) { return glm::angleAxis(degrees * Math::Deg2Rad, Vec3(0, 0, 1)); }
Quat AboutX(float degrees) { return glm::angleAxis(degrees * Math::Deg2Rad, Vec3(1, 0, 0)); }

// Eases a value toward its goal at a rate that does not depend on the frame time: `factor` is
// 1 − e^(−rate·dt).
float Approach(float current, float goal, float factor) { return current + (goal - current) * factor; }

// The pose of the model from the animator's parameters. The pelvis itself is left to the rider
// (its landing settles it back), so the pose works on the torso, arms and umbrella mount.
// A turn about one axis, worked out again only when its angle changes: the arms hold still
// most of the race, and every rider's turns would otherwise cost their sines every frame.
struct KeptTurn {
    float degrees = std::numeric_limits<float>::quiet_NaN();
    Quat turn{1.0f, 0.0f, 0.0f, 0.0f};

    Quat About(float newDegrees, Quat (*make)(float)) {
        if (!(newDegrees == degrees) || std::signbit(newDegrees) != std::signbit(degrees)) {
            degrees = newDegrees;
            turn = make(newDegrees);
        }
        return turn;
    }
};

// The easing factor of Approach for one rate, kept while the frame time stays the same.
struct KeptRate {
    float dt = std::numeric_limits<float>::quiet_NaN();
    float factor = 0.0f;

    float For(float rate, float newDt) {
        if (!(newDt == dt)) {
            dt = newDt;
            factor = 1.0f - std::exp(-rate * newDt);
        }
        return factor;
    }
};

struct PoseState {
    Ref<SceneObject> torso, armLeft, armRight, umbrellaMount;
    // The animator's parameters and state, by place rather than by name every frame.
    int speedT = -1, grounded = -1, umbrellaUp = -1, celebrate = -1;
    float crouch = 0.0f;
    float arms = 1.0f;  // 1 = raised
    KeptRate crouchRate, armsRate;
    KeptTurn lean, leftArm, rightArm;
};

void Pose(PoseState& s, const Animator& animator, float dt) {
    SceneObject* const torsoObject = s.torso.Get();
    SceneObject* const armLeft = s.armLeft.Get();
    SceneObject* const armRight = s.armRight.Get();
    SceneObject* const mount = s.umbrellaMount.Get();
    if (!torsoObject || !armLeft || !armRight || !mount) return;
    const bool celebrating = animator.IsInState(s.celebrate);
    const float speedT = Math::Clamp01(animator.FloatAt(s.speedT));
    float crouchGoal = 0.3f + 0.7f * speedT;
    if (!animator.BoolAt(s.grounded)) crouchGoal = 1.0f;
    if (celebrating) crouchGoal = 0.0f;
    s.crouch = Approach(s.crouch, crouchGoal, s.crouchRate.For(8.0f, dt));
    s.arms = Approach(s.arms, animator.BoolAt(s.umbrellaUp) || celebrating ? 1.0f : 0.0f, s.armsRate.For(12.0f, dt));

    // Leaning into the ride: lower and tipped toward +x, down the track.
    Transform& torso = torsoObject->transform();
    torso.SetLocalPosition(Vec3(0.0f, 0.42f - 0.12f * s.crouch, 0.0f));
    torso.SetLocalRotation(s.lean.About(-25.0f * s.crouch, AboutZ));

    float lift = 160.0f * s.arms;
    if (celebrating) lift += 20.0f * std::sin(animator.stateTime() * 12.0f);
    armLeft->transform().SetLocalRotation(s.leftArm.About(lift, AboutX));
    armRight->transform().SetLocalRotation(s.rightArm.About(-lift, AboutX));
    mount->transform().SetLocalPosition(Vec3(0.0f, 0.75f + 0.35f * s.arms - 0.12f * s.crouch, 0.0f));
}

// The model's meshes are the same for every rider: built once and shared by all, so building a
// level of twenty riders makes none of them.
struct RiderMeshes {
    std::shared_ptr<Mesh> legs, torso, arm, umbrella, board;
};

const RiderMeshes& Meshes() {
    static const RiderMeshes meshes = [] {
        RiderMeshes m;
        MeshBuilder legs;
        legs.Box(Vec3(0.22f, 0.12f, 0.3f), kSkin)
            .Box(Vec3(0.1f, 0.3f, 0.1f), kSkin, {Vec3(0.0f, -0.18f, -0.09f)})
            .Box(Vec3(0.1f, 0.3f, 0.1f), kSkin, {Vec3(0.0f, -0.18f, 0.09f)});
        m.legs = legs.Build("RiderLegs");
        MeshBuilder upper;
        upper.Box(Vec3(0.2f, 0.36f, 0.3f), kSkin, {Vec3(0.0f, -0.18f, 0.0f)})
            .Sphere(0.13f, 4, 6, kSkin, {Vec3(0.0f, 0.1f, 0.0f)})
            .Box(Vec3(0.04f, 0.05f, 0.16f), kDark, {Vec3(0.12f, 0.12f, 0.0f)});  // goggles, facing +x
        m.torso = upper.Build("RiderTorso");
        MeshBuilder arm;
        arm.Box(Vec3(0.07f, 0.3f, 0.07f), kSkin, {Vec3(0.0f, -0.15f, 0.0f)});
        m.arm = arm.Build("RiderArm");
        MeshBuilder canopy;
        canopy.Cone(0.55f, 0.25f, 8, kSkin).Cylinder(0.015f, 0.6f, 4, kDark, {Vec3(0.0f, -0.2f, 0.0f)});
        m.umbrella = canopy.Build("Umbrella");
        MeshBuilder deck;
        deck.Box(Vec3(0.9f, 0.05f, 0.32f), kSkin).Box(Vec3(0.12f, 0.05f, 0.3f), kSkin, {Vec3(0.48f, 0.03f, 0.0f)});
        m.board = deck.Build("Board");
        return m;
    }();
    return meshes;
}

void BuildModel(SceneObject& root, Avatar& avatar, Animator& animator, const std::shared_ptr<Material>& skin,
                bool clearsView) {
    SceneObject& model = Child("Model", root, Vec3(0.0f, -0.27f, 0.0f));
    SceneObject& pelvis = Child("Pelvis", model, Vec3(0.0f, 0.3f, 0.0f));
    avatar.pelvis = &pelvis.transform();

    // Hips and legs, standing on the board.
    SceneObject& body = Child("Body", pelvis);
    MeshRenderer& skinRenderer = AddRenderer(body, Meshes().legs, skin, clearsView);
    avatar.skinRenderer = skinRenderer;
    // The renderer's own instance is the skin material; every skin part shares it.
    skinRenderer.material();
    const std::shared_ptr<Material> own = skinRenderer.sharedMaterial();

    SceneObject& torso = Child("Torso", pelvis, Vec3(0.0f, 0.42f, 0.0f));
    AddRenderer(torso, Meshes().torso, own, clearsView);

    const std::shared_ptr<Mesh>& armMesh = Meshes().arm;
    SceneObject& armLeft = Child("ArmL", torso, Vec3(0.0f, -0.04f, -0.19f));
    SceneObject& armRight = Child("ArmR", torso, Vec3(0.0f, -0.04f, 0.19f));
    AddRenderer(armLeft, armMesh, own, clearsView);
    AddRenderer(armRight, armMesh, own, clearsView);

    // The umbrella, held above the head; the blow effect sits beside it so it does not spin.
    SceneObject& mount = Child("UmbrellaMount", root, Vec3(0.0f, 1.1f, 0.0f));
    SceneObject& umbrellaObject = Child("Umbrella", mount);
    Umbrella& umbrella = umbrellaObject.AddComponent<Umbrella>();
    umbrella.rend = AddRenderer(umbrellaObject, Meshes().umbrella, std::make_shared<Material>(), clearsView);
    umbrella.rotator = umbrellaObject.AddComponent<Rotator>();
    ParticleSettings blow;
    blow.emissionRate = 30.0f;
    blow.lifetime = 0.4f;
    blow.speed = 3.0f;
    blow.spreadAngle = 35.0f;
    blow.size = 0.08f;
    blow.endSizeFactor = 0.2f;
    blow.color = Color(0.85f, 0.95f, 1.0f, 0.6f);
    blow.seed = 7;
    SceneObject& blowObject = Child("BlowEffect", mount, Vec3(0.0f, -0.05f, 0.0f));
    blowObject.transform().SetLocalRotation(AboutX(180.0f));  // blows downward
    umbrella.blowParticle = AddEffect(blowObject, blow);
    avatar.umbrella = umbrella;

    PoseState pose;
    pose.torso = torso;
    pose.armLeft = armLeft;
    pose.armRight = armRight;
    pose.umbrellaMount = mount;
    pose.speedT = animator.ParameterSlot("SpeedT", false);
    pose.grounded = animator.ParameterSlot("Grounded", true);
    pose.umbrellaUp = animator.ParameterSlot("UmbrellaUp", true);
    pose.celebrate = animator.StateSlot("Celebrate");
    animator.AddPoseController([pose](const Animator& a, float dt) mutable { Pose(pose, a, dt); });
}

void BuildBoard(SceneObject& root, Avatar& avatar, bool clearsView) {
    SceneObject& boardObject = Child("Board", root, Vec3(0.0f, -0.27f, 0.0f));
    Board& board = boardObject.AddComponent<Board>();
    board.rend = AddRenderer(boardObject, Meshes().board, std::make_shared<Material>(), clearsView);
    ParticleSettings sparks;
    sparks.emissionRate = 60.0f;
    sparks.lifetime = 0.3f;
    sparks.speed = 2.5f;
    sparks.spreadAngle = 50.0f;
    sparks.gravity = 1.0f;
    sparks.size = 0.05f;
    sparks.endSizeFactor = 0.3f;
    sparks.seed = 3;
    SceneObject& sparksObject = Child("GrindSparks", boardObject, Vec3(-0.45f, 0.0f, 0.0f));
    sparksObject.transform().SetLocalRotation(AboutZ(60.0f));  // thrown back, against the ride
    board.grindParticle = AddEffect(sparksObject, sparks);
    avatar.board = board;
}

RectTransform& LabelRect(const char* name, SceneObject& labels, Vec2 position, Vec2 size) {
    RectTransform& rect = RectTransform::Create(name, &labels.transform());
    rect.SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
    return rect;
}

// A dark edge keeps white and skin-coloured text readable over the white tube.
void AddEdge(SceneObject& o) {
    Outline& edge = o.AddComponent<Outline>();
    edge.effectColor = Color(0.0f, 0.0f, 0.0f, 0.6f);
    edge.effectDistance = Vec2(2.5f, -2.5f);
}

// The knock-out sign: a bone-white skull, drawn once into the sprite atlas.
std::shared_ptr<Texture2D> DrawSkull() {
    constexpr int kSize = 64;
    constexpr Color kBone{0.96f, 0.95f, 0.9f, 1.0f};
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    auto inCircle = [](Vec2 p, Vec2 c, float r) { return glm::length(p - c) <= r; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // -1..1 across the picture, y up.
            const Vec2 p((x + 0.5f) / kSize * 2.0f - 1.0f, (y + 0.5f) / kSize * 2.0f - 1.0f);
            const bool head = inCircle(p, {0.0f, 0.2f}, 0.72f);
            const bool jaw = std::abs(p.x) < 0.42f && p.y > -0.8f && p.y < -0.3f;
            if (!head && !jaw) continue;
            const bool eye = inCircle(p, {-0.3f, 0.15f}, 0.2f) || inCircle(p, {0.3f, 0.15f}, 0.2f);
            const bool nose = p.y < -0.08f && p.y > -0.3f && std::abs(p.x) < (p.y + 0.3f) * 0.5f;
            const bool gap = p.y < -0.5f && (std::abs(p.x) < 0.03f || std::abs(std::abs(p.x) - 0.2f) < 0.03f);
            texture->SetPixel(x, y, eye || nose || gap ? kDark : kBone);
        }
    texture->Apply();
    return texture;
}

// A world-space canvas just above the umbrella, in canvas units of 1 cm: the renderer turns it
// to face the camera, and so does its billboard for anything that reads its pose.
void BuildLabels(SceneObject& root, Avatar& avatar, bool isPlayer) {
    SceneObject& labels = Child("Labels", root);
    labels.transform().SetLocalScale(Vec3(kLabelScale));
    labels.AddComponent<RectTransform>().SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), kLabelsPosition, Vec2(200.0f, 160.0f));
    // Before the canvas wakes (the builder runs in a construction scope), so it is never laid out
    // for the screen.
    Canvas& canvas = labels.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::WorldSpace;
    canvas.sortingOrder = isPlayer ? 1 : 0;  // the player's label over every other
    canvas.overScene = isPlayer;             // and over any bot or umbrella in front of it
    labels.AddComponent<CanvasGroup>().blocksRaycasts = false;  // the level's label layout fades it
    labels.AddComponent<LookAtMainCamera>();

    Image& meter = LabelRect("PowerMeter", labels, Vec2(0.0f, 0.0f), Vec2(90.0f, 12.0f)).sceneObject().AddComponent<Image>();
    meter.type = ImageType::Filled;
    meter.fillMethod = FillMethod::Horizontal;
    meter.color = kMeterAmber;
    meter.raycastTarget = false;
    avatar.powerMeter = meter;

    RectTransform& positionRect = LabelRect("PositionLabel", labels, Vec2(0.0f, 32.0f), Vec2(200.0f, 56.0f));
    Text& position = positionRect.sceneObject().AddComponent<Text>();
    position.fontSize = 48.0f;
    AddEdge(positionRect.sceneObject());
    avatar.positionText = position;
    if (isPlayer) {
        RectTransform& youRect = LabelRect("YouLabel", labels, Vec2(0.0f, 70.0f), Vec2(200.0f, 46.0f));
        Text& you = youRect.sceneObject().AddComponent<Text>();
        you.fontSize = 40.0f;
        you.SetText("YOU");
        AddEdge(youRect.sceneObject());
        avatar.youText = you;
    }
    // In the position label's place: a knock-out hides the label and the meter and shows this.
    Image& skull = LabelRect("Skull", labels, Vec2(0.0f, 30.0f), Vec2(64.0f, 64.0f)).sceneObject().AddComponent<Image>();
    if (!SpriteAtlas::Contains(kSkullSprite)) SpriteAtlas::Register(kSkullSprite, DrawSkull());
    skull.sprite.texture = kSkullSprite;
    skull.raycastTarget = false;
    avatar.skullImage = skull;
}

void BuildEffects(SceneObject& root, Avatar& avatar) {
    ParticleSettings power;
    power.emissionRate = 40.0f;
    power.lifetime = 0.5f;
    power.speed = 1.5f;
    power.spreadAngle = 180.0f;
    power.size = 0.08f;
    power.color = Color(0.28f, 1.0f, 0.0f, 1.0f);
    power.seed = 11;
    avatar.powerParticle = AddEffect(Child("PowerEffect", root), power);

    // A burst and a few slower drops; both take the skin material from the rider.
    ParticleSettings bleed;
    bleed.burstCount = 24;
    bleed.emissionRate = 0.0f;
    bleed.looping = false;
    bleed.duration = 0.5f;
    bleed.lifetime = 0.8f;
    bleed.speed = 4.0f;
    bleed.spreadAngle = 70.0f;
    bleed.gravity = 1.0f;
    bleed.size = 0.1f;
    bleed.seed = 13;
    SceneObject& bleedObject = Child("BleedEffect", root);
    avatar.bleedParticle = AddEffect(bleedObject, bleed);
    ParticleSettings drops = bleed;
    drops.burstCount = 8;
    drops.speed = 1.5f;
    drops.size = 0.16f;
    drops.seed = 17;
    AddEffect(Child("Drops", bleedObject), drops);
}

void BuildPhysics(SceneObject& root, Avatar& avatar) {
    SceneObject& physics = Child("Physics", root);
    physics.SetLayer(kRiderLayer);
    RigidBody& body = physics.AddComponent<RigidBody>();
    // Twice the unit mass: a coil's fixed impulse throws a rider half as fast upward and a
    // power-up's first push gives half the speed (turbo pads set speed and do not care). At
    // mass 1 a coil throw on top of a hop kept riders in the air for over four seconds.
    body.SetMass(kRiderMass);
    body.SetContinuousCollision(true);
    // The rider slides; it never rolls. It keeps to its lane: only splits move it across
    // (they set its z directly). A knock-out frees it.
    body.SetConstraints(RigidBodyConstraints::FreezeRotation | RigidBodyConstraints::FreezePositionZ);
    SphereCollider& collider = physics.AddComponent<SphereCollider>();
    collider.SetRadius(kColliderRadius);
    // Frictionless against the track; the finish line switches the combine modes to let the
    // finish area's friction and the pillows' bounce win.
    PhysicsMaterial material;
    material.dynamicFriction = 0.0f;
    material.staticFriction = 0.0f;
    material.bounciness = 0.0f;
    material.frictionCombine = PhysicsCombine::Minimum;
    material.bounceCombine = PhysicsCombine::Minimum;
    collider.SetMaterial(material);
    AvatarCollider& relay = physics.AddComponent<AvatarCollider>();
    relay.avatar = avatar;
    relay.col = collider;
    avatar.physicsTransform = &physics.transform();
}

// Brought back when it leaves the track: a ring of its colour bursts where it reappears. The
// level gives it the fog.
void BuildRespawn(SceneObject& root, Avatar& avatar) {
    RiderRespawn& respawn = root.AddComponent<RiderRespawn>();
    respawn.avatar = avatar;
    ParticleSettings burst;
    burst.burstCount = 40;
    burst.emissionRate = 0.0f;
    burst.looping = false;
    burst.duration = 0.3f;
    burst.lifetime = 0.6f;
    burst.speed = 5.0f;
    burst.spreadAngle = 90.0f;
    burst.size = 0.14f;
    burst.endSizeFactor = 0.2f;
    burst.seed = 19;
    respawn.respawnEffect = AddEffect(Child("RespawnEffect", root), burst);
}

}  // namespace

Avatar& Build(SceneObject& root, bool isPlayer) {
    root.SetName(isPlayer ? "PlayerRider" : "BotRider");
    Avatar& avatar = root.AddComponent<Avatar>();
    avatar.isPlayer = isPlayer;
    // A row of five coins still fills the meter, for a short power-up with a small first push: a
    // long one carried its rider toward 50 units/s with no drag, and the speed it kept afterwards
    // won races by several seconds for whoever rode the coins' lane.
    avatar.timeToTriggerPower = kPowerMeterSeconds;
    avatar.powerTimePercoin = kPowerPerCoinSeconds;
    avatar.powerUpInitialBoost = kPowerUpFirstPush;
    avatar.windForce = kThrustForce;
    avatar.jumpSpeed = kJumpSpeed;
    Animator& animator = root.AddComponent<Animator>();
    animator.AddFloat("SpeedT");
    animator.AddBool("Grounded");
    animator.AddBool("UmbrellaUp", true);
    animator.AddState("Ride");
    animator.AddState("Celebrate");
    avatar.animator = animator;

    // One material for the whole skin; the rider tints it with its colour.
    auto skin = std::make_shared<Material>();
    skin->name = "RiderSkin";
    BuildModel(root, avatar, animator, skin, !isPlayer);
    BuildBoard(root, avatar, !isPlayer);
    BuildLabels(root, avatar, isPlayer);
    BuildEffects(root, avatar);
    BuildPhysics(root, avatar);
    BuildRespawn(root, avatar);
    return avatar;
}

Template Player() {
    return Template{kPlayerRider, [](SceneObject& root) { Build(root, true); }};
}

Template Bot() {
    return Template{kBotRider, [](SceneObject& root) { Build(root, false); }};
}

void RegisterAll() {
    TemplateRegistry::Register(Player());
    TemplateRegistry::Register(Bot());
}

}  // namespace RiderTemplate
