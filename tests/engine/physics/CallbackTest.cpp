#include <map>

#include "HalfPipeMesh.h"
#include "PhysicsTestSupport.h"
#include "engine/physics/MeshCollider.h"

namespace {

SceneObject& Trigger(Vec3 position, Vec3 size, const std::string& name = "trigger") {
    SceneObject& o = SceneObject::Create(name);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return o;
}

TEST_F(PhysicsTest, TriggerEntersOncePerEntryAndAgainAfterLeaving) {
    auto& zone = Trigger(Vec3(0.0f), Vec3(2.0f)).AddComponent<Recorder>();
    SceneObject& ball = Ball(Vec3(-4, 0, 0), 0.5f, 1.0f, 0, "ball");
    auto& rider = ball.AddComponent<Recorder>();
    RigidBody& body = Body(ball);
    body.SetUseGravity(false);

    // Across the zone: one entry, however long it takes to cross.
    body.SetVelocity(Vec3(5, 0, 0));
    Step(40);  // x = 0, inside
    EXPECT_EQ(zone.Count("TriggerEnter", "ball"), 1);
    EXPECT_EQ(zone.Count("TriggerExit"), 0);
    EXPECT_EQ(rider.Count("TriggerEnter", "trigger"), 1);
    Step(40);  // x = 4, out again
    EXPECT_EQ(zone.Count("TriggerEnter", "ball"), 1);
    EXPECT_EQ(zone.Count("TriggerExit", "ball"), 1);
    EXPECT_EQ(rider.Count("TriggerExit", "trigger"), 1);

    // Back through it: a second entry.
    body.SetVelocity(Vec3(-5, 0, 0));
    Step(80);
    EXPECT_EQ(zone.Count("TriggerEnter", "ball"), 2);
    EXPECT_EQ(zone.Count("TriggerExit", "ball"), 2);
    EXPECT_EQ(rider.Count("TriggerEnter", "trigger"), 2);
    // Triggers push nothing and are no collisions.
    EXPECT_NEAR(body.velocity().x, -5.0f, 1e-4f);
    EXPECT_EQ(rider.Count("CollisionEnter") + zone.Count("CollisionEnter"), 0);
}

// A body at rest never looks for new neighbours itself: a zone that starts to count for it (its
// layer changed) or that is put over it by hand must be found from the zone's side.
TEST_F(PhysicsTest, AZoneBroughtOverABodyAtRestIsEnteredAtOnce) {
    world().SetLayerCollision(7, 0, false);
    Box(Vec3(0, -0.5f, 0), Vec3(20, 1, 20), Vec3(0.0f), 0, "floor");
    SceneObject& rider = Ball(Vec3(0, 0.5f, 0), 0.5f, 1.0f, 0, "rider");
    Body(rider).SetCanSleep(false);
    SceneObject& ignored = Trigger(Vec3(0, 0.5f, 0), Vec3(2.0f), "ignored");
    ignored.SetLayer(7);
    auto& ignoredLog = ignored.AddComponent<Recorder>();
    SceneObject& moved = Trigger(Vec3(8, 0.5f, 0), Vec3(2.0f), "moved");
    auto& movedLog = moved.AddComponent<Recorder>();
    Step(50);  // the rider rests; both zones have long stood still
    ASSERT_NEAR(Body(rider).position().y, 0.5f, 0.02f);
    EXPECT_EQ(ignoredLog.Count("TriggerEnter"), 0);

    ignored.SetLayer(0);
    moved.transform().SetPosition(Vec3(0, 0.5f, 0));
    Step(2);
    EXPECT_EQ(ignoredLog.Count("TriggerEnter", "rider"), 1);
    EXPECT_EQ(movedLog.Count("TriggerEnter", "rider"), 1);

    // Moved away again, the zone is left.
    moved.transform().SetPosition(Vec3(-8, 0.5f, 0));
    Step(2);
    EXPECT_EQ(movedLog.Count("TriggerExit", "rider"), 1);
}

TEST_F(PhysicsTest, TriggerNeedsARigidBodyOnOneSide) {
    auto& zone = Trigger(Vec3(0.0f), Vec3(2.0f)).AddComponent<Recorder>();
    Box(Vec3(0.0f), Vec3(1.0f), Vec3(0.0f), 0, "wall");
    Step(5);
    EXPECT_TRUE(zone.log.empty());

    // A kinematic body is enough.
    SceneObject& k = Ball(Vec3(0.0f), 0.5f, 1.0f, 0, "kinematic");
    Body(k).SetKinematic(true);
    Step(2);
    EXPECT_EQ(zone.Count("TriggerEnter", "kinematic"), 1);
    EXPECT_EQ(zone.Count("TriggerEnter", "wall"), 0);
}

TEST_F(PhysicsTest, TriggerOnABodyFollowsItAndReportsStaticColliders) {
    SceneObject& ball = Ball(Vec3(-5, 0, 0), 0.5f, 1.0f, 0, "ball");
    auto& rider = ball.AddComponent<Recorder>();
    SceneObject& sensor = SceneObject::Create("sensor", &ball.transform());
    auto& sphere = sensor.AddComponent<SphereCollider>();
    sphere.SetRadius(1.5f);
    sphere.SetIsTrigger(true);
    EXPECT_EQ(sphere.attachedRigidbody(), &Body(ball));
    Box(Vec3(0, 0, 1.8f), Vec3(1.0f), Vec3(0.0f), 0, "post");  // beside the path: only the sensor reaches it
    Body(ball).SetUseGravity(false);
    Body(ball).SetVelocity(Vec3(5, 0, 0));
    Step(100);
    EXPECT_EQ(rider.Count("TriggerEnter", "post"), 1);
    EXPECT_EQ(rider.Count("TriggerExit", "post"), 1);
    EXPECT_EQ(rider.Count("CollisionEnter"), 0);
    EXPECT_NEAR(Body(ball).velocity().z, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, CollisionCarriesTheOtherSideAndBeginsStaysAndEnds) {
    Box(Vec3(0, -0.5f, 0), Vec3(10, 1, 10), Vec3(0.0f), 0, "floor").AddComponent<Recorder>();
    auto& floor = *engine.FindObjectOfType<Recorder>();
    SceneObject& ball = Ball(Vec3(0, 2, 0), 0.5f, 1.0f, 0, "ball");
    auto& rider = ball.AddComponent<Recorder>();
    Step(60);  // falls 1.5 and rests

    ASSERT_EQ(rider.Count("CollisionEnter", "floor"), 1);
    EXPECT_EQ(floor.Count("CollisionEnter", "ball"), 1);
    // Other minus this, while closing in: up from the falling ball's side, along its normal.
    EXPECT_GT(rider.lastCollision.y, 4.0f);
    EXPECT_GT(rider.lastContacts, 0);
    EXPECT_NEAR(rider.lastNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(floor.lastNormal.y, -1.0f, 1e-3f);
    EXPECT_LT(floor.lastCollision.y, -4.0f);

    // One stay per step while resting.
    const int stays = rider.Count("CollisionStay", "floor");
    Step(10);
    EXPECT_EQ(rider.Count("CollisionStay", "floor"), stays + 10);

    // Lifted away: it ends, once.
    Body(ball).SetPosition(Vec3(0, 5, 0));
    Body(ball).SetUseGravity(false);
    Body(ball).SetVelocity(Vec3(0.0f));
    Step(10);
    EXPECT_EQ(rider.Count("CollisionExit", "floor"), 1);
    EXPECT_EQ(floor.Count("CollisionExit", "ball"), 1);
    EXPECT_EQ(rider.Count("CollisionEnter", "floor"), 1);
}

// Two rider-like balls (rotation frozen, slick) slide side by side down a pipe, pressed together
// by its curve. Bullet's own contact events between them come and go; the begin call must not.
TEST_F(PhysicsTest, CollisionBeginsOnceForTwoSpheresSlidingSideBySideDownAChute) {
    const HalfPipeMesh pipe = HalfPipeMesh::Straight(80.0f, 0.25f, 2.0f, 24);
    SceneObject& chute = SceneObject::Create("chute");
    chute.AddComponent<MeshCollider>().SetMesh(pipe.vertices, pipe.indices);
    SceneObject& a = Ball(Vec3(1, -2.25f + 0.45f, -0.46f), 0.45f, 1.0f, 0, "a");
    SceneObject& b = Ball(Vec3(1, -2.25f + 0.45f, 0.46f), 0.45f, 1.0f, 0, "b");
    auto& ra = a.AddComponent<Recorder>();
    auto& rb = b.AddComponent<Recorder>();
    PhysicsMaterial slick;
    slick.dynamicFriction = slick.staticFriction = 0.05f;
    slick.frictionCombine = PhysicsCombine::Minimum;
    for (SceneObject* o : {&a, &b}) {
        o->GetComponent<SphereCollider>()->SetMaterial(slick);
        Body(*o).SetConstraints(RigidBodyConstraints::FreezeRotation);
    }
    Body(a).SetVelocity(Vec3(2, 0, 0.3f));
    Body(b).SetVelocity(Vec3(2, 0, -0.3f));

    Step(200);
    ASSERT_GT(Body(a).position().x, 10.0f);  // it really slid
    EXPECT_EQ(ra.Count("CollisionEnter", "b"), 1);
    EXPECT_EQ(rb.Count("CollisionEnter", "a"), 1);
    EXPECT_EQ(ra.Count("CollisionEnter", "chute"), 1);
    EXPECT_EQ(ra.Count("CollisionExit", "b"), 0);
    // Stay: once per step, every step after the begin.
    std::map<long long, int> perStep;
    long long first = -1;
    for (const auto& e : ra.log) {
        if (e.other != "b") continue;
        if (e.kind == "CollisionEnter") first = e.step;
        if (e.kind == "CollisionStay") ++perStep[e.step];
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(static_cast<long long>(perStep.size()), world().stepCount() - first);
    for (const auto& [step, n] : perStep) EXPECT_EQ(n, 1) << step;
}

// Game code knocks riders out (a layer change), deactivates and destroys objects from inside
// the callbacks.
class Knockout : public Component {
public:
    void OnTriggerEnter(Collider& other) override { other.sceneObject().SetLayer(5); }
};
class Breaker : public Component {
public:
    void OnCollisionEnter(const Collision& c) override {
        if (c.sceneObject->name() == "glass") Destroy(*c.sceneObject);
        if (c.sceneObject->name() == "ghost") c.sceneObject->SetActive(false);
    }
};

TEST_F(PhysicsTest, CallbacksMayDestroyDeactivateAndChangeLayers) {
    world().SetLayerCollision(5, 0, false);
    Box(Vec3(0, -0.5f, 0), Vec3(20, 1, 20), Vec3(0.0f), 0, "floor").AddComponent<Breaker>();
    Trigger(Vec3(4, 1, 0), Vec3(2.0f), "zone").AddComponent<Knockout>();
    SceneObject& glass = Ball(Vec3(0, 1, 0), 0.5f, 1.0f, 0, "glass");
    const ObjectId glassId = glass.Id();
    glass.AddComponent<Recorder>();
    SceneObject& ghost = Ball(Vec3(-2, 1, 0), 0.5f, 1.0f, 0, "ghost");
    ghost.AddComponent<Recorder>();
    SceneObject& rider = Ball(Vec3(4, 1.5f, 0), 0.5f, 1.0f, 0, "rider");

    Step(30);
    EXPECT_FALSE(ObjectId::IsAlive(glassId));
    EXPECT_FALSE(ghost.activeSelf());
    EXPECT_FALSE(ghost.GetComponent<SphereCollider>()->isInWorld());
    EXPECT_EQ(rider.layer(), 5);
    EXPECT_LT(Body(rider).position().y, 0.0f);  // knocked out through the floor
}

}  // namespace
