#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include "engine/physics/detail/SphereTriangleContact.h"

namespace {

using PhysicsDetail::SphereTriangleHit;
using PhysicsDetail::SphereTriangleTouch;

constexpr btScalar kRadius = 0.5f;
constexpr btScalar kThreshold = 0.02f;

struct Shape {
    std::string name;
    btVector3 tri[3];
};

// A rider's floor triangle either way round, a long sliver like a tube's strips, a tilted one far
// from the origin, and one with no area.
std::vector<Shape> Shapes() {
    return {
        {"floor", {btVector3(-1, 0, -1), btVector3(0, 0, 1.5f), btVector3(1.2f, 0, -1)}},
        {"floor wound the other way", {btVector3(-1, 0, -1), btVector3(1.2f, 0, -1), btVector3(0, 0, 1.5f)}},
        {"sliver", {btVector3(-4, 0.1f, 0), btVector3(4, -0.1f, 0.05f), btVector3(4, 0.1f, 0.25f)}},
        {"tilted, far out", {btVector3(120, 40, -80), btVector3(121.5f, 41, -80.3f), btVector3(120.4f, 40.2f, -78.9f)}},
        {"no area", {btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(2, 0, 0)}},
    };
}

// The touch must be Bullet's to the last bit wherever the sphere is: seeded races depend on it.
TEST(SphereTriangleContact, GivesBulletsOwnPointNormalAndDepthWhereverTheSphereIs) {
    btSphereShape sphere(kRadius);
    std::mt19937 random(7);
    int overFace = 0, onEdges = 0, apart = 0;
    for (const Shape& s : Shapes()) {
        btTriangleShape triangle(s.tri[0], s.tri[1], s.tri[2]);
        SphereTriangleDetector detector(&sphere, &triangle, kThreshold);
        const btVector3 middle = (s.tri[0] + s.tri[1] + s.tri[2]) / 3;
        std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
        for (int i = 0; i < 20000; ++i) {
            // Mostly near the surface, where the test has to decide.
            const btVector3 centre = middle + btVector3(spread(random), spread(random) * 0.3f, spread(random));
            btVector3 point, normal;
            btScalar depth = 0, timeOfImpact = 1;
            const bool bullet = detector.collide(centre, point, normal, depth, timeOfImpact, kThreshold);
            SphereTriangleHit hit{};
            const bool ours = SphereTriangleTouch(centre, kRadius, s.tri, kThreshold, hit);
            ASSERT_EQ(ours, bullet) << s.name << " at " << centre.x() << " " << centre.y() << " " << centre.z();
            if (!bullet) {
                ++apart;
                continue;
            }
            EXPECT_EQ(hit.point, point) << s.name;
            EXPECT_EQ(hit.normal, normal) << s.name;
            EXPECT_EQ(hit.depth, depth) << s.name;
            const bool inside = std::abs(normal.dot((s.tri[1] - s.tri[0]).cross(s.tri[2] - s.tri[0]).normalized())) > 0.9999f;
            ++(inside ? overFace : onEdges);
        }
    }
    // Every way the test can end was met many times.
    EXPECT_GT(overFace, 1000);
    EXPECT_GT(onEdges, 1000);
    EXPECT_GT(apart, 10000);
}

}  // namespace
