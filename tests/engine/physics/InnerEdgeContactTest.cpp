/*
 * Runs random sphere contacts on two pipe meshes through both Bullet's internal edge adjustment
 * and the engine's own, and demands equal results. Each mesh is baked, wrapped in a Bullet shape
 * and read back as triangles, so that part and index numbers are the ones Bullet reports. A
 * contact is then built on a random triangle, copied, and each copy is adjusted by one function.
 * The seed is fixed, so a failing contact number can be reproduced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include "HalfPipeMesh.h"
#include "engine/physics/detail/InnerEdgeContact.h"
#include "engine/physics/detail/MeshData.h"

namespace {

struct Triangle {
    btVector3 corners[3];
    int part, index;
};

// The corners are copied because Bullet's pointer holds only during the callback. Part and index
// are kept since the adjustment needs them to find the triangle's edge data.
struct Collect final : btTriangleCallback {
    std::vector<Triangle> all;
    void processTriangle(btVector3* t, int part, int index) override { all.push_back({{t[0], t[1], t[2]}, part, index}); }
};

struct Pipe {
    std::string name;
    HalfPipeMesh mesh;
};

// A straight pipe (flat quads: flat diagonals and flat edges along it, bent ones around it) and
// one that bends and climbs (every edge a little bent).
std::vector<Pipe> Pipes() {
    // The second centre line follows a circle of radius 6 in the xz plane; at s = 8 it has turned
    // 8/6 rad, about 76 degrees, and risen 0.8.
    return {
        {"straight", HalfPipeMesh::Straight(6, 0.2f, 3, 12)},
        {"bending", HalfPipeMesh::Build([](float s) { return Vec3(6 * std::sin(s / 6), 0.1f * s, 6 - 6 * std::cos(s / 6)); },
                                        8, 0.4f, 3, 10)},
    };
}

// Whatever the contact, the adjusted point must be Bullet's to the bit: seeded races depend on it.
TEST(InnerEdgeContact, AdjustsEveryContactExactlyAsBulletDoes) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int untouched = 0, turned = 0;
    for (const Pipe& pipe : Pipes()) {
        const auto data = PhysicsDetail::BakeMesh(pipe.mesh.vertices, pipe.mesh.indices, Vec3(1.0f));
        ASSERT_TRUE(data) << pipe.name;
        const auto shape = PhysicsDetail::ShapeOver(*data);
        btCollisionObject mesh;
        mesh.setCollisionShape(shape.get());
        // Turned and shifted, so that mixing up local and world coordinates would show as a
        // difference.
        mesh.setWorldTransform(btTransform(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f), btVector3(4, -2, 9)));
        btSphereShape ball(0.5f);
        btCollisionObject rider;
        rider.setCollisionShape(&ball);
        const btCollisionObjectWrapper riderWrap(nullptr, &ball, &rider, rider.getWorldTransform(), -1, -1);

        Collect triangles;
        shape->processAllTriangles(&triangles, btVector3(-1e9f, -1e9f, -1e9f), btVector3(1e9f, 1e9f, 1e9f));
        ASSERT_FALSE(triangles.all.empty());
        for (int i = 0; i < 4000; ++i) {
            const Triangle& t = triangles.all[static_cast<std::size_t>(random()) % triangles.all.size()];
            btTriangleShape triangle(t.corners[0], t.corners[1], t.corners[2]);
            const btCollisionObjectWrapper wrap(nullptr, &triangle, &mesh, mesh.getWorldTransform(), t.part, t.index);
            // A point on the face, often close to an edge, with a normal tilted off the face's or
            // off its back.
            float a = unit(random), b = unit(random);
            // Folds the far half of the parallelogram back onto the triangle: a = 0.8, b = 0.6
            // becomes 0.2 and 0.4.
            if (a + b > 1) a = 1 - a, b = 1 - b;
            // A small a puts the point near the edge from corner 0 to corner 2.
            if (i % 2) a *= 0.05f;
            const btVector3 local = t.corners[0] + (t.corners[1] - t.corners[0]) * a + (t.corners[2] - t.corners[0]) * b;
            btVector3 faceNormal = (t.corners[1] - t.corners[0]).cross(t.corners[2] - t.corners[0]).normalized();
            if (i % 4 == 3) faceNormal = -faceNormal;  // pushed through from behind
            const btVector3 tilt(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
            // Tilt components lie within 0.5 of zero, so the wide spread adds up to 1.25 each way
            // and can outweigh the unit face normal, while the narrow one adds at most 0.4.
            const float spread = i % 3 == 0 ? 2.5f : 0.8f;
            const btVector3 normal = mesh.getWorldTransform().getBasis() * (faceNormal + tilt * spread).normalized();
            // From -0.04, sunk in, to 0.02, still apart.
            const btScalar depth = unit(random) * 0.06f - 0.04f;
            const btVector3 onB = mesh.getWorldTransform() * local;
            btManifoldPoint cp(btVector3(0, 0, 0), local, normal, depth);
            cp.m_positionWorldOnB = onB;
            cp.m_positionWorldOnA = onB + normal * depth;

            // Copied before either call, because both change the point in place.
            btManifoldPoint bullet = cp;
            btAdjustInternalEdgeContacts(bullet, &wrap, &riderWrap, t.part, t.index);
            PhysicsDetail::AdjustInnerEdgeContact(cp, &wrap, &riderWrap, t.part, t.index);
            ASSERT_EQ(cp.m_normalWorldOnB, bullet.m_normalWorldOnB) << pipe.name << " contact " << i;
            ASSERT_EQ(cp.m_positionWorldOnB, bullet.m_positionWorldOnB) << pipe.name << " contact " << i;
            ASSERT_EQ(cp.m_localPointB, bullet.m_localPointB) << pipe.name << " contact " << i;
            // Counts whether Bullet changed the normal, so the totals below prove that the 8000
            // contacts exercised both paths.
            ++(bullet.m_normalWorldOnB == normal ? untouched : turned);
        }
    }
    // Both outcomes were met often.
    EXPECT_GT(untouched, 500);
    EXPECT_GT(turned, 500);
}

}  // namespace
