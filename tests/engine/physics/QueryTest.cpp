/*
 * Casts rays and spheres from around the origin at a stack of plates and checks which object is
 * met first, and with what distance, point and normal. The fixture builds the plates before each
 * test, and Name reduces a hit to an object name so that hits and misses compare alike. No test
 * steps the engine before casting, so colliders have to be visible to queries as soon as they are
 * created.
 */
#include "PhysicsTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Three plates stacked under the origin, on layers 2 ("Ignore Raycast"), 9 (floor) and 4, and a
// trigger plate above them all.
class CastTest : public PhysicsTest {
protected:
    // Each plate is 0.2 thick, so its top face lies 0.1 above its centre: the trigger at -0.9,
    // then -1.9, -3.9 and -5.9. Expected distances in the tests follow from these heights.
    void SetUp() override {
        Box(Vec3(0, -2, 0), Vec3(4, 0.2f, 4), Vec3(0.0f), 2, "ignored");
        Box(Vec3(0, -4, 0), Vec3(4, 0.2f, 4), Vec3(0.0f), 9, "floor");
        Box(Vec3(0, -6, 0), Vec3(4, 0.2f, 4), Vec3(0.0f), 4, "deep");
        SceneObject& t = Box(Vec3(0, -1, 0), Vec3(4, 0.2f, 4), Vec3(0.0f), 7, "trigger");
        t.GetComponent<BoxCollider>()->SetIsTrigger(true);
    }

    static std::string Name(const std::optional<RaycastHit>& hit) {
        return hit ? hit->collider->sceneObject().name() : "none";
    }
};

TEST_F(CastTest, LayerMasksFilterRaysAndSphereCasts) {
    const std::uint32_t all = PhysicsWorld::AllLayers;
    // Bit n of a mask selects layer n. With bits 4 and 9 both set, the floor at 3.9 wins over the
    // deeper plate at 5.9.
    const struct {
        std::uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* first;
    } cases[] = {
        {PhysicsWorld::DefaultRaycastLayers, QueryTriggers::Collide, 100.0f, "trigger"},
        {PhysicsWorld::DefaultRaycastLayers, QueryTriggers::Ignore, 100.0f, "floor"},  // skips layer 2
        {all, QueryTriggers::Ignore, 100.0f, "ignored"},
        {1u << 9, QueryTriggers::Collide, 100.0f, "floor"},
        {1u << 4, QueryTriggers::Collide, 100.0f, "deep"},
        {(1u << 4) | (1u << 9), QueryTriggers::Collide, 100.0f, "floor"},
        {1u << 9, QueryTriggers::Collide, 3.0f, "none"},  // too short
        {1u << 3, QueryTriggers::Collide, 100.0f, "none"},
        {0u, QueryTriggers::Collide, 100.0f, "none"},
    };
    for (const auto& c : cases) {
        const auto ray = world().Raycast(Vec3(0, 0, 0), Vec3(0, -1, 0), c.maxDistance, c.mask, c.triggers);
        // The sphere touches 0.3 sooner than the ray, yet both must name the same plate. At a
        // range of 3 both still miss the floor, since the sphere needs 3.6.
        const auto sweep = world().SphereCast(Vec3(0, 0, 0), 0.3f, Vec3(0, -1, 0), c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(Name(ray), c.first) << std::hex << c.mask;
        EXPECT_EQ(Name(sweep), c.first) << std::hex << c.mask;
    }
}

TEST_F(CastTest, HitsTellPointNormalAndDistance) {
    // The direction has length 2, but the distance is still expected in world units: 3.9, not
    // 1.95.
    const auto ray = world().Raycast(Vec3(1, 0, 0.5f), Vec3(0, -2, 0), PhysicsWorld::Unlimited, 1u << 9);
    ASSERT_TRUE(ray);
    EXPECT_NEAR(ray->distance, 3.9f, 1e-4f);
    EXPECT_NEAR(ray->point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(ray->point.y, -3.9f, 1e-4f);
    EXPECT_NEAR(ray->normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(ray->rigidbody, nullptr);

    // The distance is how far the sphere's centre travels, 3.9 - 0.3 = 3.6, while the point lies
    // on the plate's surface.
    const auto sweep = world().SphereCast(Vec3(1, 0, 0.5f), 0.3f, Vec3(0, -1, 0), 10.0f, 1u << 9);
    ASSERT_TRUE(sweep);
    EXPECT_NEAR(sweep->distance, 3.6f, 0.01f);
    EXPECT_NEAR(sweep->point.y, -3.9f, 0.01f);
    EXPECT_NEAR(sweep->normal.y, 1.0f, 1e-3f);
}

TEST_F(CastTest, CastsSeeBodiesAndTheirLayers) {
    SceneObject& ball = Ball(Vec3(0, 3, 0), 0.5f, 1.0f, 8, "ball");
    const auto up = world().Raycast(Vec3(0.0f), Vec3(0, 1, 0));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->rigidbody, &Body(ball));
    EXPECT_NEAR(up->distance, 2.5f, 1e-3f);
    // The mask drops only layer 8, the ball's own, and nothing else lies above the origin.
    EXPECT_FALSE(world().Raycast(Vec3(0.0f), Vec3(0, 1, 0), 100.0f, ~(1u << 8)));
    EXPECT_TRUE(world().SphereCast(Vec3(2, 0, 0), 0.6f, Vec3(-1, 1.5f, 0), 100.0f, 1u << 8));
}

TEST_F(CastTest, BadArgumentsAreReportedNotCrashedOn) {
    LogCapture log;
    EXPECT_FALSE(world().Raycast(Vec3(0.0f), Vec3(0.0f)));
    EXPECT_FALSE(world().Raycast(Vec3(NAN, 0, 0), Vec3(0, -1, 0)));
    EXPECT_FALSE(world().SphereCast(Vec3(0.0f), -1.0f, Vec3(0, -1, 0)));
    EXPECT_EQ(log.errors.size(), 3u);
    // The count below must stay at 3, which shows that this call logged nothing.
    EXPECT_FALSE(world().Raycast(Vec3(0.0f), Vec3(0, -1, 0), 0.0f));  // empty range: no hit, no error
    EXPECT_EQ(log.errors.size(), 3u);
}

}  // namespace
