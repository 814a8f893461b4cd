#pragma once
// A tiny physics scene for the track objects: an engine stepped one fixed step per frame,
// builders for trigger volumes and loose bodies, and riders made from the game's template.
#include <string>

#include "content/templates/RiderTemplate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "support/EngineFixture.h"

class TrackObjectTest : public EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override { PhysicsWorld::For(engine); }

    // Exactly one fixed step per frame.
    void Step(int n = 1) { Frames(n, kStep); }

    static SceneObject& TriggerVolume(const std::string& name, Vec3 position, Vec3 size) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(true);
        return o;
    }

    // A weightless ball gliding along `velocity`.
    static SceneObject& Ball(Vec3 position, Vec3 velocity, float mass = 1.0f, const std::string& name = "ball") {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().SetRadius(0.25f);
        RigidBody& body = o.AddComponent<RigidBody>();
        body.SetMass(mass);
        body.SetUseGravity(false);
        body.SetVelocity(velocity);
        return o;
    }

    static RigidBody& Body(SceneObject& o) { return *o.GetComponent<RigidBody>(); }
};

// A bot rider from the game's own template, started, with its physics parts at hand.
struct TestRider {
    Avatar* avatar = nullptr;
    RigidBody* body = nullptr;
    Collider* collider = nullptr;  // the collider track objects see entering

    // Stops the rider's own per-frame work (drag, thrust, steering) and gravity, so only what a
    // track object does moves it.
    void MakeInert() const {
        avatar->SetEnabled(false);
        body->SetUseGravity(false);
        body->SetDrag(0.0f);
        body->SetAngularDrag(0.0f);
    }
};

class RiderTrackObjectTest : public TrackObjectTest {
protected:
    TestRider Rider(Vec3 position) {
        SceneObject& root = Instantiate(RiderTemplate::Bot(), position);
        Avatar& avatar = *root.GetComponent<Avatar>();
        Frames(1, kStep);  // Start detaches the physics object
        SceneObject& physics = avatar.physicsTransform->sceneObject();
        TestRider r;
        r.avatar = &avatar;
        r.body = physics.GetComponent<RigidBody>();
        r.collider = physics.GetComponent<AvatarCollider>()->col.Get();
        r.body->SetPosition(position);
        r.body->SetVelocity(Vec3(0.0f));
        // Unit mass and the rider component's own meter, so the pads' and coins' rules read in
        // plain numbers; the shipped rider's tuning is the content's.
        r.body->SetMass(1.0f);
        const Avatar defaults;
        avatar.timeToTriggerPower = defaults.timeToTriggerPower;
        avatar.powerTimePercoin = defaults.powerTimePercoin;
        avatar.powerUpInitialBoost = defaults.powerUpInitialBoost;
        return r;
    }
};
