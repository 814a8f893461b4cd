#include <cmath>

#include "HalfPipeMesh.h"
#include "PhysicsTestSupport.h"
#include "engine/physics/MeshCollider.h"
#include "support/LogCapture.h"

namespace {

// A rider-like ball (rotation frozen, slick) slides down a winding half-pipe made of many small
// triangles. Without internal-edge smoothing it bumps on the triangle edges it crosses (about
// 0.5 m/s here), which shows as spikes in the change of its vertical speed from step to step.
TEST_F(PhysicsTest, BallSlidesAlongACurvedHalfPipeWithoutBumping) {
    const auto centre = [](float s) { return Vec3(s, -0.3f * s, 1.5f * std::sin(s * 0.15f)); };
    const HalfPipeMesh pipe = HalfPipeMesh::Build(centre, 60.0f, 0.5f, 3.0f, 32);
    SceneObject& track = SceneObject::Create("track");
    track.SetLayer(9);
    track.AddComponent<MeshCollider>().SetMesh(pipe.vertices, pipe.indices);

    SceneObject& ball = Ball(centre(1.0f) + Vec3(0, -3.0f + 0.4f, 0), 0.4f);
    PhysicsMaterial slick;
    slick.dynamicFriction = slick.staticFriction = 0.1f;
    slick.frictionCombine = PhysicsCombine::Minimum;
    ball.GetComponent<SphereCollider>()->SetMaterial(slick);
    RigidBody& body = Body(ball);
    body.SetConstraints(RigidBodyConstraints::FreezeRotation);
    Step(10);  // land and get going

    float previous = body.velocity().y;
    float previousChange = 0.0f;
    float jitter = 0.0f;
    int onPipe = 0;
    for (int i = 0; i < 150; ++i) {
        Step();
        const float vy = body.velocity().y;
        const float change = vy - previous;
        if (i > 0) jitter = std::max(jitter, std::abs(change - previousChange));
        previous = vy;
        previousChange = change;
        if (world().SphereCast(body.position(), 0.3f, Vec3(0, -1, 0), 1.0f, 1u << 9)) ++onPipe;
    }
    EXPECT_GT(body.position().x, 8.0f);
    EXPECT_EQ(onPipe, 150);  // never left the surface
    EXPECT_LT(jitter, 0.05f);
}

// A 10 degree slope of quads `cell` long, split on their diagonals, facing up.
void Slope(float z, float cell) {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    const float drop = std::tan(10.0f * Math::Deg2Rad);
    const int n = static_cast<int>(60.0f / cell);
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= 1; ++k) {
            const float x = static_cast<float>(i) * cell - 10.0f;
            v.push_back(Vec3(x, -x * drop, z + 4.0f * static_cast<float>(k) - 2.0f));
        }
    for (int i = 0; i < n; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    SceneObject::Create("slope").AddComponent<MeshCollider>().SetMesh(v, idx);
}

// Rolling balls too: a ball rolls down a finely cut slope as smoothly, and as far, as down one
// cut into a few big triangles. Bullet turns an inner edge's normal but leaves the touch point
// off the ball's lowest point, and keeps old points that turn with the ball; both kick a rolling
// ball (0.4 m/s and more here).
TEST_F(PhysicsTest, BallRollsOverAFineMeshAsSmoothlyAsOverACoarseOne) {
    const float cells[] = {30.0f, 5.0f, 2.0f, 0.5f};
    std::vector<RigidBody*> balls;
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const float z = 10.0f * static_cast<float>(i);
        Slope(z, cells[i]);
        balls.push_back(&Body(Ball(Vec3(0, 0.46f, z), 0.45f)));
    }
    Step(10);
    std::vector<float> previous, previousChange(balls.size(), 0.0f), jitter(balls.size(), 0.0f);
    for (RigidBody* b : balls) previous.push_back(b->velocity().y);
    for (int step = 0; step < 150; ++step) {
        Step();
        for (std::size_t i = 0; i < balls.size(); ++i) {
            const float change = balls[i]->velocity().y - previous[i];
            if (step > 0) jitter[i] = std::max(jitter[i], std::abs(change - previousChange[i]));
            previous[i] = balls[i]->velocity().y;
            previousChange[i] = change;
        }
    }
    EXPECT_GT(balls[0]->position().x, 5.0f);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        EXPECT_LT(jitter[i], 0.01f) << "cell " << cells[i];
        EXPECT_GT(glm::length(balls[i]->angularVelocity()), 5.0f) << "cell " << cells[i];  // rolling
        EXPECT_NEAR(balls[i]->position().x, balls[0]->position().x, 0.02f) << "cell " << cells[i];
    }
}

// Boxes, however they land, come to rest on a finely cut round pipe: their corners on its
// surface, neither sunk into it nor held off it. A box tilted in the pipe overlaps many triangles
// it cannot reach; the ones it does reach must all still push it.
TEST_F(PhysicsTest, BoxesComeToRestOnTheSurfaceOfAFinelyCutPipe) {
    constexpr float kRadius = 1.5f;
    const HalfPipeMesh pipe = HalfPipeMesh::Straight(12.0f, 0.0f, kRadius, 48, 0.25f);
    SceneObject::Create("pipe").AddComponent<MeshCollider>().SetMesh(pipe.vertices, pipe.indices);
    const struct {
        Vec3 tilt;  // degrees
        Vec3 size;
    } cases[] = {
        {{0, 0, 0}, {0.8f, 0.8f, 0.8f}},   {{0, 0, 35}, {0.8f, 0.8f, 0.8f}}, {{30, 20, 10}, {0.8f, 0.8f, 0.8f}},
        {{45, 0, 0}, {1.2f, 0.4f, 0.9f}},  {{10, 60, 80}, {0.3f, 1.4f, 0.6f}},
    };
    std::vector<SceneObject*> boxes;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SceneObject& box = Box(Vec3(1.5f + 2.2f * static_cast<float>(i), -0.2f, 0.3f), cases[i].size, cases[i].tilt);
        box.AddComponent<RigidBody>().SetMass(1.0f);
        boxes.push_back(&box);
    }
    Step(200);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Transform& t = boxes[i]->transform();
        const Vec3 half = 0.5f * cases[i].size;
        // The pipe's axis runs along x at the origin: a corner's distance from it says how deep it is.
        float deepest = 0.0f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local((corner & 1 ? 1 : -1) * half.x, (corner & 2 ? 1 : -1) * half.y, (corner & 4 ? 1 : -1) * half.z);
            const Vec3 p = t.position() + t.rotation() * local;
            deepest = std::max(deepest, std::hypot(p.y, p.z));
        }
        EXPECT_NEAR(deepest, kRadius, 0.05f) << "box " << i;
        EXPECT_LT(glm::length(Body(*boxes[i]).velocity()), 0.3f) << "box " << i;
    }
}

// A box set down on a finely cut slope settles on its face: not sunk into it, not creeping down
// it or rocking on the triangle edges under it, and asleep within a few seconds.
TEST_F(PhysicsTest, ABoxOnAFinelyCutSlopeSettlesStillAndFallsAsleep) {
    Slope(0.0f, 0.5f);
    const Vec3 up(std::sin(10.0f * Math::Deg2Rad), std::cos(10.0f * Math::Deg2Rad), 0.0f);  // the slope's
    SceneObject& box = Box(up * 0.53f, Vec3(1.0f), Vec3(0, 0, -10));
    RigidBody& body = box.AddComponent<RigidBody>();
    body.SetMass(1.0f);
    const auto deepest = [&] {
        float d = 1.0f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
            d = std::min(d, glm::dot(box.transform().position() + box.transform().rotation() * local, up));
        }
        return d;
    };
    Step(100);
    const Vec3 settled = body.position();
    float sunk = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Step();
        sunk = std::max(sunk, -deepest());
    }
    EXPECT_LT(sunk, 0.01f);
    EXPECT_LT(glm::length(body.position() - settled), 0.003f);
    EXPECT_TRUE(body.isSleeping());
}

// Which of a ball and a mesh came first decides the order Bullet pairs them in; the ball must
// ride the mesh alike either way.
TEST_F(PhysicsTest, ABallRidesAMeshAlikeWhicheverWasMadeFirst) {
    const HalfPipeMesh pipe = HalfPipeMesh::Straight(20.0f, 0.3f, 1.5f, 48, 0.25f);
    const Vec3 lanes[] = {Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f)};
    const auto MakePipe = [&](Vec3 at) {
        SceneObject& o = SceneObject::Create("pipe");
        o.transform().SetPosition(at);
        o.AddComponent<MeshCollider>().SetMesh(pipe.vertices, pipe.indices);
    };
    const auto MakeBall = [&](Vec3 lane) -> RigidBody& {
        SceneObject& ball = Ball(lane + Vec3(1.0f, -0.3f - 1.5f + 0.4f, 0.3f), 0.4f);
        PhysicsMaterial slick;  // a rider: frictionless, never rolling
        slick.dynamicFriction = slick.staticFriction = 0.0f;
        slick.frictionCombine = PhysicsCombine::Minimum;
        ball.GetComponent<SphereCollider>()->SetMaterial(slick);
        RigidBody& body = Body(ball);
        body.SetConstraints(RigidBodyConstraints::FreezeRotation);
        return body;
    };
    MakePipe(lanes[0]);
    RigidBody* balls[] = {&MakeBall(lanes[0]), &MakeBall(lanes[1])};
    MakePipe(lanes[1]);
    Step(120);
    EXPECT_GT(balls[0]->position().x, 4.0f);  // it rode down the pipe
    const Vec3 gap = (balls[1]->position() - lanes[1]) - (balls[0]->position() - lanes[0]);
    EXPECT_LT(glm::length(gap), 0.01f);
    EXPECT_LT(glm::length(balls[1]->velocity() - balls[0]->velocity()), 0.01f);
}

TEST_F(PhysicsTest, MeshCastsNameTheTriangleHit) {
    SceneObject& o = SceneObject::Create("quad");
    auto& mesh = o.AddComponent<MeshCollider>();
    // Two triangles of a 2 × 2 floor; the first has a degenerate one before it that is skipped.
    mesh.SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 1, 0, 2, 1, 0, 3, 2});
    EXPECT_EQ(mesh.triangleCount(), 3);
    const auto a = world().Raycast(Vec3(0.5f, 1, -0.5f), Vec3(0, -1, 0));
    const auto b = world().Raycast(Vec3(-0.5f, 1, 0.5f), Vec3(0, -1, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->triangleIndex, 1);
    EXPECT_EQ(b->triangleIndex, 2);
    EXPECT_NEAR(a->distance, 1.0f, 1e-5f);
}

// Sphere casts meet a mesh on a face, along an edge or at a corner, from either side.
TEST_F(PhysicsTest, SphereCastsMeetMeshFacesEdgesAndCorners) {
    SceneObject& o = SceneObject::Create("quad");
    o.transform().SetPosition(Vec3(10, 0, 0));  // casts work in the mesh's own space
    o.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    const float edgeDrop = std::sqrt(0.09f - 0.04f);
    const struct {
        const char* what;
        Vec3 origin, direction;
        bool hit;
        float distance;
        Vec3 normal;
    } cases[] = {
        {"face", {0.5f, 2, -0.5f}, {0, -1, 0}, true, 1.7f, {0, 1, 0}},
        {"back face", {0.5f, -2, -0.5f}, {0, 1, 0}, true, 1.7f, {0, -1, 0}},
        {"edge", {1.2f, 2, 0}, {0, -1, 0}, true, 2.0f - edgeDrop, Vec3(0.2f, edgeDrop, 0) / 0.3f},
        {"corner", {1.2f, 2, 1.2f}, {0, -1, 0}, true, 1.9f, Vec3(0.2f, 0.1f, 0.2f) / 0.3f},
        {"slanted", {-1.5f, 1.3f, 0}, {1, -1, 0}, true, std::sqrt(2.0f), {0, 1, 0}},
        {"overlapping", {0, 0.1f, 0}, {0, -1, 0}, true, 0.0f, {0, 1, 0}},
        {"beside", {1.4f, 2, 0}, {0, -1, 0}, false, 0, {}},
        {"short", {0, 3, 0}, {0, -1, 0}, false, 0, {}},
    };
    for (const auto& c : cases) {
        const auto hit = world().SphereCast(c.origin + Vec3(10, 0, 0), 0.3f, c.direction, 2.5f);
        ASSERT_EQ(hit.has_value(), c.hit) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.what;
        EXPECT_LT(glm::length(hit->normal - c.normal), 1e-3f) << c.what;
        EXPECT_GE(hit->triangleIndex, 0) << c.what;
    }
}

// Copies of one shared mesh (lane copies of a track piece) each answer for themselves, and a
// scaled copy collides at its own size rather than with the shared unit-scale data.
TEST_F(PhysicsTest, CopiesOfASharedMeshCollideEachInItsOwnPlace) {
    const auto floor = TriangleMesh::Create("floor", {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    floor->Prepare();  // built on a worker while the copies are made
    const struct {
        Vec3 position;
        float scale;
        float rayX;  // where the ray comes down, from the copy's centre
        bool hit;
    } copies[] = {
        {{0, 0, 0}, 1.0f, 0.5f, true},
        {{5, 0, 0}, 1.0f, 0.5f, true},
        {{10, 0, 0}, 1.0f, 2.0f, false},
        {{25, 0, 0}, 3.0f, 2.0f, true},
    };
    std::vector<const MeshCollider*> colliders;
    for (const auto& c : copies) {
        SceneObject& o = SceneObject::Create("copy");
        o.transform().SetPosition(c.position);
        o.transform().SetLocalScale(Vec3(c.scale));
        MeshCollider& mesh = o.AddComponent<MeshCollider>();
        mesh.SetMesh(floor);
        colliders.push_back(&mesh);
    }
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        const auto hit = world().Raycast(copies[i].position + Vec3(copies[i].rayX, 1, 0), Vec3(0, -1, 0), 1.5f);
        ASSERT_EQ(hit.has_value(), copies[i].hit) << "copy " << i;
        if (!hit) continue;
        EXPECT_EQ(hit->collider, colliders[i]) << "copy " << i;
        EXPECT_NEAR(hit->distance, 1.0f, 1e-4f) << "copy " << i;
    }
    SceneObject& ball = Ball(Vec3(5, 1, 0));
    Step(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);  // rests on the second copy
}

TEST_F(PhysicsTest, BadMeshDataIsRefusedAndLeavesTheMeshEmpty) {
    const struct {
        std::vector<Vec3> vertices;
        std::vector<std::uint32_t> indices;
        const char* says;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "multiple of 3"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}, "past the 3 vertices"},
        {{{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}}, {0, 1, 2}, "not finite"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        SceneObject& o = SceneObject::Create("bad");
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.SetMesh(c.vertices, c.indices);
        ASSERT_EQ(log.errors.size(), 1u) << c.says;
        EXPECT_NE(log.errors[0].find(c.says), std::string::npos) << log.errors[0];
        EXPECT_EQ(mesh.triangleCount(), 0);
        EXPECT_FALSE(world().Raycast(Vec3(0.2f, 1, 0.2f), Vec3(0, -1, 0)));
        Step();
        Destroy(o);
    }
}

TEST_F(PhysicsTest, MeshUnderABodyStaysStaticAndSaysSo) {
    LogCapture log;
    SceneObject& o = Ball(Vec3(0, 5, 0));
    SceneObject& child = SceneObject::Create("plate", &o.transform());
    auto& mesh = child.AddComponent<MeshCollider>();
    mesh.SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {0, 2, 1});
    EXPECT_EQ(mesh.attachedRigidbody(), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
