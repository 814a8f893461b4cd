#pragma once
// A rider from the real template in a tiny physics scene, with floors to put it on and a probe
// into its run-time state.
#include <gtest/gtest.h>

#include "content/meshes/TubeMesh.h"
#include "content/templates/RiderTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/spline/Spline.h"
#include "game/paint/TubePainter.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "game/rider/Board.h"
#include "game/rider/Umbrella.h"
#include "support/EngineFixture.h"

// Reads and sets the rider's private state.
struct AvatarProbe {
    static RigidBody& Body(Avatar& a) { return *a.body; }
    static bool CanJump(const Avatar& a) { return a.canJump; }
    static void SetCanJump(Avatar& a, bool v) { a.canJump = v; }
    static void SetTimeSinceLastJump(Avatar& a, float t) { a.timeSinceLastJump = t; }
    static bool TouchingFloor(const Avatar& a) { return a.touchingFloor; }
    static float ExtraForceMultiplier(const Avatar& a) { return a.extraForceMultiplier; }
    static void SetPoweredUp(Avatar& a, bool v) { a.isPoweredUp = v; }
    static bool PoweredUp(const Avatar& a) { return a.isPoweredUp; }
    static float PowerTime(const Avatar& a) { return a.powerTime; }
    static float RotationLockTime(const Avatar& a) { return a.rotationLockTime; }
    static void SetPaintScore(Avatar& a, int score) { a.paintScore_ = score; }
};

// Sets a body's velocity in its own Update, which runs before the rider's (it was created
// first), so the rider reads exactly that velocity: once when armed, or every frame.
class VelocitySetter : public Component {
public:
    Ref<RigidBody> body;
    Vec3 velocity{0.0f};
    bool armed = false;
    bool everyFrame = false;

protected:
    void Update() override {
        if (!body || !(armed || everyFrame)) return;
        body->SetVelocity(velocity);
        armed = false;
    }
};

// Steps an engine of a table row, which is not the fixture's.
inline void StepFor(Engine& e, float seconds, float dt = 1.0f / 60.0f) {
    const int n = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) e.StepFrame(dt);
}

class RiderTest : public EngineTest {
protected:
    static constexpr int kFloorLayer = 9;

    void SetUp() override {
        PhysicsWorld::For(engine);
        Haptics::Instance().Reset();
    }
    void TearDown() override { Haptics::Instance().Reset(); }

    // A rider from the template; the first frame (Start) detaches its physics object.
    Avatar& Rider(Vec3 position, bool isPlayer = true, Quat rotation = Quat(1, 0, 0, 0)) {
        SceneObject& root = Instantiate(isPlayer ? RiderTemplate::Player() : RiderTemplate::Bot(), position, rotation);
        return *root.GetComponent<Avatar>();
    }
    static SceneObject& PhysicsObject(Avatar& a) { return a.physicsTransform->sceneObject(); }
    static RigidBody& BodyOf(Avatar& a) { return *PhysicsObject(a).GetComponent<RigidBody>(); }

    // A flat slab on the floor layer, its top face at `top` and its centre at x = 0, z = 0.
    SceneObject& FlatFloor(float top = 0.0f, float size = 200.0f) {
        SceneObject& o = SceneObject::Create("Floor");
        o.SetLayer(kFloorLayer);
        o.transform().SetPosition(Vec3(0.0f, top - 0.5f, 0.0f));
        o.AddComponent<BoxCollider>().SetSize(Vec3(size, 1.0f, size));
        return o;
    }

    // A half-pipe along a straight rail, on the floor layer, with its painter and centre line.
    SceneObject& Tube(Vec3 from, Vec3 to, TubeShape shape = TubeShape{0.85f, 180.0f}) {
        SceneObject& o = SceneObject::Create("Tube");
        o.SetLayer(kFloorLayer);
        std::vector<SplinePoint> points;
        for (int i = 0; i <= 4; ++i) points.push_back(SplinePoint{from + (to - from) * (static_cast<float>(i) / 4.0f)});
        SplineCurve rail;
        rail.SetPoints(points);
        const TubeMesh mesh = TubeMesh::Build(rail, shape);
        o.AddComponent<Spline>().SetPoints(points);
        o.AddComponent<MeshRenderer>();
        o.AddComponent<MeshCollider>().SetMesh(mesh.positions, mesh.indices);
        o.AddComponent<TubePainter>();
        return o;
    }

    // Steps until the rider has settled on whatever is under it.
    void Settle(float seconds = 0.5f) { Seconds(seconds); }
};
