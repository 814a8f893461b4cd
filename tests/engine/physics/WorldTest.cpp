#include <cstring>

#include "HalfPipeMesh.h"
#include "PhysicsTestSupport.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

namespace {

std::uint64_t Mix(std::uint64_t h, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

// A pile of bodies of every shape dropped into a pipe; the hash covers every pose and velocity
// bit after every step.
std::uint64_t RunScene(float firstSpeed) {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::For(engine);
    const HalfPipeMesh pipe = HalfPipeMesh::Straight(40.0f, 0.3f, 3.0f, 16);
    SceneObject::Create("pipe").AddComponent<MeshCollider>().SetMesh(pipe.vertices, pipe.indices);
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = SceneObject::Create("body");
        o.transform().SetPosition(Vec3(1.0f + 0.7f * static_cast<float>(i), 1.0f + 0.5f * static_cast<float>(i % 3),
                                       -1.0f + 0.4f * static_cast<float>(i % 5)));
        o.transform().SetEulerAngles(Vec3(10.0f * static_cast<float>(i), 0, 5));
        if (i % 3 == 0) o.AddComponent<SphereCollider>().SetRadius(0.4f);
        if (i % 3 == 1) o.AddComponent<BoxCollider>().SetSize(Vec3(0.6f, 0.4f, 0.8f));
        if (i % 3 == 2) o.AddComponent<CapsuleCollider>().SetRadius(0.25f);
        RigidBody& b = o.AddComponent<RigidBody>();
        b.SetMass(1.0f + 0.25f * static_cast<float>(i));
        b.SetDrag(0.1f);
        bodies.push_back(&b);
    }
    bodies[0]->SetVelocity(Vec3(firstSpeed, 0, 0));
    std::uint64_t h = 1469598103934665603ull;
    for (int step = 0; step < 300; ++step) {
        bodies[static_cast<std::size_t>(step % 12)]->AddForce(Vec3(0, 0, 2), ForceMode::Force);
        engine.StepFrame(0.02f);
        for (RigidBody* b : bodies) {
            const Vec3 p = b->position(), v = b->velocity(), w = b->angularVelocity();
            const Quat q = b->rotation();
            for (float f : {p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z, q.x, q.y, q.z, q.w}) h = Mix(h, f);
        }
    }
    EXPECT_EQ(world.stepCount(), 300);
    EXPECT_GT(bodies[0]->position().x, 3.0f);  // things moved
    return h;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameStateHash) {
    const std::uint64_t first = RunScene(1.0f);
    EXPECT_EQ(RunScene(1.0f), first);
    EXPECT_NE(RunScene(1.001f), first);  // the hash does see a small change
}

TEST_F(PhysicsTest, DeactivatedOrDestroyedObjectsLeaveTheWorld) {
    SceneObject& wall = Box(Vec3(0, -2, 0), Vec3(4, 1, 4), Vec3(0.0f), 0, "wall");
    SceneObject& ball = Ball(Vec3(0, 2, 0), 0.5f, 1.0f, 0, "ball");
    Body(ball).SetUseGravity(false);
    const auto firstHit = [&] {
        const auto hit = world().Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0));
        return hit ? hit->collider->sceneObject().name() : std::string("none");
    };
    EXPECT_EQ(firstHit(), "ball");

    ball.SetActive(false);
    EXPECT_EQ(firstHit(), "wall");
    EXPECT_FALSE(ball.GetComponent<SphereCollider>()->isInWorld());
    ball.SetActive(true);
    EXPECT_EQ(firstHit(), "ball");

    // A disabled collider leaves too; a disabled body leaves its collider behind, static.
    ball.GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(firstHit(), "wall");
    ball.GetComponent<SphereCollider>()->SetEnabled(true);
    Body(ball).SetEnabled(false);
    EXPECT_EQ(firstHit(), "ball");
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
    Body(ball).SetEnabled(true);
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->attachedRigidbody(), &Body(ball));

    // A parent deactivated takes its children's colliders out with it.
    SceneObject& parent = SceneObject::Create("parent");
    wall.transform().SetParent(&parent.transform());
    parent.SetActive(false);
    EXPECT_FALSE(wall.GetComponent<BoxCollider>()->isInWorld());
    parent.SetActive(true);
    EXPECT_TRUE(wall.GetComponent<BoxCollider>()->isInWorld());

    Destroy(ball);
    Step();
    EXPECT_EQ(firstHit(), "wall");
    Destroy(parent);
    Step();
    EXPECT_EQ(firstHit(), "none");
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheBodyAbove) {
    SceneObject& root = SceneObject::Create("root");
    root.transform().SetPosition(Vec3(0, 3, 0));
    auto& rec = root.AddComponent<Recorder>();
    RigidBody& body = root.AddComponent<RigidBody>();
    SceneObject& foot = SceneObject::Create("foot", &root.transform());
    foot.transform().SetLocalPosition(Vec3(0, -1, 0));
    auto& sphere = foot.AddComponent<SphereCollider>();
    sphere.SetRadius(0.5f);
    EXPECT_EQ(sphere.attachedRigidbody(), &body);
    Box(Vec3(0, -0.5f, 0), Vec3(10, 1, 10), Vec3(0.0f), 0, "floor");

    Step(100);
    // Resting on its foot: the body's origin sits 1.5 above the floor.
    EXPECT_NEAR(root.transform().position().y, 1.5f, 0.05f);
    EXPECT_NEAR(foot.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(rec.Count("CollisionEnter", "floor"), 1);  // the body's object hears its child's contacts

    // Unparented, the foot is a static collider of its own; the body falls.
    foot.transform().SetParent(nullptr);
    Step();
    EXPECT_EQ(sphere.attachedRigidbody(), nullptr);
    Step(20);
    EXPECT_LT(root.transform().position().y, 1.0f);
    EXPECT_NEAR(foot.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, LayerChangeAtRunTimeTakesEffectAtOnce) {
    world().SetLayerCollision(0, 9, false);
    EXPECT_FALSE(world().GetLayerCollision(9, 0));
    EXPECT_TRUE(world().GetLayerCollision(8, 9));
    Box(Vec3(0, -0.5f, 0), Vec3(10, 1, 10), Vec3(0.0f), 9, "floor");
    SceneObject& rider = Ball(Vec3(0, 0.5f, 0), 0.5f, 1.0f, 8, "rider");
    Step(50);
    EXPECT_NEAR(Body(rider).position().y, 0.5f, 0.02f);  // resting on the floor

    // Knocked out: layer 0 passes through the floor from the next step on.
    rider.SetLayer(0);
    EXPECT_EQ(world().Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 100.0f, 1u << 8), std::nullopt);
    EXPECT_TRUE(world().Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 100.0f, 1u << 0));
    Step(20);
    EXPECT_LT(Body(rider).position().y, 0.0f);  // its centre is below the floor's top

    // And the matrix itself can change at run time.
    world().SetLayerCollision(0, 9, true);
    Body(rider).SetPosition(Vec3(0, 1, 0));
    Body(rider).SetVelocity(Vec3(0.0f));
    Step(50);
    EXPECT_NEAR(Body(rider).position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, DebugDrawIsOffUntilASinkIsSet) {
    Box(Vec3(0.0f), Vec3(1.0f));
    int lines = 0;
    world().DebugDraw();
    EXPECT_EQ(lines, 0);
    world().SetDebugDrawSink([&](Vec3, Vec3, Color) { ++lines; });
    world().DebugDraw();
    EXPECT_GE(lines, 12);  // a box's edges at least
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBodyAtAThinWall) {
    Box(Vec3(5, 0, 0), Vec3(0.1f, 4, 4), Vec3(0.0f), 0, "wall");
    Box(Vec3(5, 0, 6), Vec3(0.1f, 4, 4), Vec3(0.0f), 0, "wall2");
    RigidBody& fast = Body(Ball(Vec3(0, 0, 0), 0.2f));
    RigidBody& tunneling = Body(Ball(Vec3(0, 0, 6), 0.2f));
    fast.SetContinuousCollision(true);
    for (RigidBody* b : {&fast, &tunneling}) {
        b->SetUseGravity(false);
        b->SetVelocity(Vec3(150, 0, 0));  // 3 units a step
    }
    Step(5);
    EXPECT_LT(fast.position().x, 5.0f);
    EXPECT_GT(tunneling.position().x, 5.0f);  // what the flag is for
}

}  // namespace
