#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include "HalfPipeMesh.h"
#include "PhysicsTestSupport.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/detail/MeshData.h"
#include "engine/physics/detail/MeshTriangles.h"

namespace {

struct Seen {
    int index;
    btVector3 a, b, c;
    bool operator==(const Seen& o) const { return index == o.index && a == o.a && b == o.b && c == o.c; }
};

struct Recording final : btTriangleCallback {
    std::vector<Seen> seen;
    void processTriangle(btVector3* t, int, int index) override { seen.push_back({index, t[0], t[1], t[2]}); }
};

std::vector<Seen> Walked(const btBvhTriangleMeshShape& shape, const btVector3& lo, const btVector3& hi) {
    std::vector<Seen> seen;
    PhysicsDetail::ForEachTriangle(shape, lo, hi,
                                   [&seen](btVector3* t, int, int index) { seen.push_back({index, t[0], t[1], t[2]}); });
    return seen;
}

// The rider queries' own walk of a tube must hand on what Bullet's would, in its order: the
// sweeps keep the last of equally near touches, so the order decides which triangle is named.
TEST(MeshTriangles, AreBulletsOwnInItsOrder) {
    const HalfPipeMesh pipe = HalfPipeMesh::Straight(20.0f, 0.3f, 2.0f, 12);
    const auto data = PhysicsDetail::BakeMesh(pipe.vertices, pipe.indices, Vec3(1.0f));
    ASSERT_TRUE(data);
    const auto shared = PhysicsDetail::ShapeOver(*data);
    // A mesh in another layout (scaled, a little, by its interface) takes Bullet's own walk.
    const auto scaledData = PhysicsDetail::BakeMesh(pipe.vertices, pipe.indices, Vec3(1.0f));
    scaledData->array->setScaling(btVector3(1, 1.001f, 1));
    btBvhTriangleMeshShape scaled(scaledData->array.get(), true);
    const struct {
        const char* what;
        btVector3 lo, hi;
        bool any;
    } cases[] = {
        {"a rider on the floor", {4.6f, -4.0f, -0.5f}, {5.4f, -2.8f, 0.5f}, true},
        {"along a wall", {0.0f, -3.0f, 1.6f}, {20.0f, 0.0f, 2.2f}, true},
        {"past the far end", {19.8f, -9.0f, -3.0f}, {25.0f, -4.0f, 3.0f}, true},
        {"the whole pipe", {-5.0f, -20.0f, -5.0f}, {25.0f, 5.0f, 5.0f}, true},
        {"a flat box on the floor", {3.0f, -3.05f, -0.2f}, {3.5f, -3.05f, 0.2f}, true},
        {"nothing near", {40.0f, 10.0f, 10.0f}, {41.0f, 11.0f, 11.0f}, false},
    };
    for (const auto& c : cases) {
        for (const btBvhTriangleMeshShape* shape : {shared.get(), &scaled}) {
            Recording bullet;
            shape->processAllTriangles(&bullet, c.lo, c.hi);
            EXPECT_EQ(Walked(*shape, c.lo, c.hi), bullet.seen) << c.what;
            EXPECT_EQ(!bullet.seen.empty(), c.any) << c.what;
        }
    }
}

// The walk's node test must agree with Bullet's on every side of every axis, at the ends of the
// quantized range too (where an order of signed lanes would turn over).
TEST(MeshTriangles, NodeTestIsBulletsOwn) {
    const unsigned short values[] = {0, 1, 2, 0x7ffe, 0x7fff, 0x8000, 0x8001, 0xfffe, 0xffff};
    for (int axis = 0; axis < 3; ++axis) {
        for (unsigned short queryLo : values) {
            for (unsigned short queryHi : values) {
                for (unsigned short nodeLo : values) {
                    for (unsigned short nodeHi : values) {
                        unsigned short lo[3] = {100, 100, 100}, hi[3] = {200, 200, 200};
                        btQuantizedBvhNode node{};
                        for (int i = 0; i < 3; ++i) {
                            node.m_quantizedAabbMin[i] = 150;
                            node.m_quantizedAabbMax[i] = 160;
                        }
                        lo[axis] = queryLo;
                        hi[axis] = queryHi;
                        node.m_quantizedAabbMin[axis] = nodeLo;
                        node.m_quantizedAabbMax[axis] = nodeHi;
                        node.m_escapeIndexOrTriangleIndex = -7;
                        const bool bullet = testQuantizedAabbAgainstQuantizedAabb(lo, hi, node.m_quantizedAabbMin,
                                                                                  node.m_quantizedAabbMax);
                        ASSERT_EQ(PhysicsDetail::QuantizedBox(lo, hi).Overlaps(node), bullet)
                            << "axis " << axis << " query " << queryLo << "-" << queryHi << " node " << nodeLo << "-"
                            << nodeHi;
                    }
                }
            }
        }
    }
}

// A mesh room: a 4 × 4 floor at y = 0, a wall at x = 2 up to y = 2, a roof at y = 3.
class MeshRoomTest : public PhysicsTest {
protected:
    void SetUp() override {
        SceneObject& o = SceneObject::Create("room");
        o.AddComponent<MeshCollider>().SetMesh(
            {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2},   // floor
             {2, 0, -2}, {2, 2, -2}, {2, 2, 2}, {2, 0, 2},     // wall
             {-2, 3, -2}, {2, 3, -2}, {2, 3, 2}, {-2, 3, 2}},  // roof
            {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11});
    }
};

// Rays, short and slim (a rider looking overhead, a floor probe) or long across the room.
TEST_F(MeshRoomTest, RaysMeetFloorWallAndRoof) {
    const float diagonal = 3.0f * std::sqrt(2.0f);
    const struct {
        const char* what;
        Vec3 origin, direction;
        float reach;
        bool hit;
        float distance;
        Vec3 normal;
    } cases[] = {
        {"straight up to the roof", {0, 1, 0}, {0, 1, 0}, 60.0f, true, 2.0f, {0, -1, 0}},
        {"down onto the floor", {0.5f, 1, 0.5f}, {0, -1, 0}, 5.0f, true, 1.0f, {0, 1, 0}},
        {"across the room into the wall", {-1, 1, -2}, {1, 0, 1}, 20.0f, true, diagonal, {-1, 0, 0}},
        {"along the wall", {1.9f, 1, -3}, {0, 0, 1}, 6.0f, false, 0, {}},
        {"past the floor's edge", {2.5f, 1, 0}, {0, -1, 0}, 5.0f, false, 0, {}},
        {"from just above the floor", {0, 0.01f, 0}, {0, -1, 0}, 1.0f, true, 0.01f, {0, 1, 0}},
        {"short of the floor", {0, 1, 0}, {0, -1, 0}, 0.5f, false, 0, {}},
        {"missing everything", {10, 10, 10}, {0, 1, 0}, 60.0f, false, 0, {}},
    };
    for (const auto& c : cases) {
        const auto hit = world().Raycast(c.origin, c.direction, c.reach);
        ASSERT_EQ(hit.has_value(), c.hit) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.what;
        EXPECT_LT(glm::length(hit->normal - c.normal), 1e-4f) << c.what;
        EXPECT_EQ(hit->collider->sceneObject().name(), "room") << c.what;
    }
}

// Floor casts: a sphere swept down, along, past and from inside the room's surfaces.
TEST_F(MeshRoomTest, SphereCastsMeetFloorWallAndEdge) {
    const float edgeDrop = std::sqrt(0.09f - 0.04f);  // a 0.3 sphere 0.2 past the wall's top edge
    const struct {
        const char* what;
        Vec3 origin, direction;
        bool hit;
        float distance;
        Vec3 normal;
    } cases[] = {
        {"down onto the floor", {0, 2, 0}, {0, -1, 0}, true, 1.7f, {0, 1, 0}},
        {"onto the wall's top edge", {2.2f, 2.6f, 0}, {0, -1, 0}, true, 0.6f - edgeDrop, Vec3(0.2f, edgeDrop, 0) / 0.3f},
        {"down beside the wall", {2.5f, 1.5f, 0}, {0, -1, 0}, false, 0, {}},
        {"along the wall", {1.65f, 1, -3}, {0, 0, 1}, false, 0, {}},
        {"into the wall", {0, 1, 0}, {1, 0, 0}, true, 1.7f, {-1, 0, 0}},
        {"past the floor's edge", {2.5f, -1, 0}, {0, 1, 0}, false, 0, {}},
        {"from inside the floor's margin", {0, 0.2f, 0}, {0, -1, 0}, true, 0.0f, {0, 1, 0}},
        {"missing everything", {10, 10, 10}, {0, -1, 0}, false, 0, {}},
    };
    for (const auto& c : cases) {
        const auto hit = world().SphereCast(c.origin, 0.3f, c.direction, 2.5f);
        ASSERT_EQ(hit.has_value(), c.hit) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.what;
        EXPECT_LT(glm::length(hit->normal - c.normal), 1e-3f) << c.what;
    }
}

// A fast body's step is stopped where it first meets the room, and only there.
TEST_F(MeshRoomTest, FastBodiesStopAtTheFloorAndWallOnly) {
    const float r = 0.2f;
    const struct {
        const char* what;
        Vec3 start, velocity;  // 150 units a second: 3 a step
        Vec3 lo, hi;           // where it may be after the step
    } cases[] = {
        {"down onto the floor", {0, 2.5f, 0}, {0, -150, 0}, {-0.01f, r - 0.05f, -0.01f}, {0.01f, 2.5f, 0.01f}},
        {"into the wall", {-1, 1, 0}, {150, 0, 0}, {1.0f, 0.9f, -0.01f}, {2 - r + 0.05f, 1.1f, 0.01f}},
        {"along the wall", {1.65f, 1, -2.5f}, {0, 0, 150}, {1.64f, 0.9f, 0.4f}, {1.66f, 1.1f, 0.6f}},
        {"past the floor's edge", {2.5f, 1, 0}, {0, -150, 0}, {2.49f, -2.1f, -0.01f}, {2.51f, -1.9f, 0.01f}},
        {"sliding on the floor into the wall", {-1, r, 0}, {150, 0, 0}, {1.0f, r - 0.05f, -0.01f},
         {2 - r + 0.05f, r + 0.05f, 0.01f}},
    };
    for (const auto& c : cases) {
        SceneObject& ball = Ball(c.start, r);
        RigidBody& body = Body(ball);
        body.SetContinuousCollision(true);
        body.SetUseGravity(false);
        body.SetVelocity(c.velocity);
        Step();
        const Vec3 p = body.position();
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, c.lo)) && glm::all(glm::lessThanEqual(p, c.hi)))
            << c.what << ": at " << p.x << ", " << p.y << ", " << p.z;
        Destroy(ball);
        Step();
    }
}

}  // namespace
