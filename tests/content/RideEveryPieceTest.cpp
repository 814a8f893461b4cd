// A rider holding its input rides every shipped piece through to its end, inside its tube; at
// the highest speed the content can give it, it never passes through a wall or floor.
#include "TrackCatalogue.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "content/templates/RiderTemplate.h"
#include "content/templates/TrackObjectTemplates.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/level/LevelSegment.h"
#include "game/rider/Avatar.h"

namespace {

// Where the body was at each fixed step, before the step moved it.
class StepTrail final : public Component {
public:
    Ref<RigidBody> body;
    std::vector<Vec3> positions;

    void FixedUpdate() override {
        if (body) positions.push_back(body->position());
    }
};

class RideEveryPieceTest : public TrackCatalogueTest {
protected:
    void SetUp() override {
        TrackObjectTemplates::RegisterAll();
        TrackCatalogueTest::SetUp();
    }
};

TEST_F(RideEveryPieceTest, AHoldingRiderReachesTheEndOfEveryPieceInsideItsTube) {
    // Arriving at riding speed, and at the speed a turbo pad gives.
    for (const float speed : {18.0f, 50.0f})
    for (const std::string& name : names) {
        SCOPED_TRACE(name + " at " + std::to_string(static_cast<int>(speed)));
        const bool single = Data(name).lanes == TrackLanes::Single;
        const float laneZ = single ? 3.0f : 0.0f;
        SceneObject& piece = Instantiate(*TemplateRegistry::Find(name), Vec3(0.0f, 0.0f, laneZ));
        LevelSegment& segment = *piece.GetComponent<LevelSegment>();
        segment.RefreshSplines();
        const Vec3 end = segment.CalculateEndPosition();
        const float lowest = segment.LowestPoint();

        SceneObject& rider = Instantiate(RiderTemplate::Bot(), Vec3(0.6f, 0.45f, laneZ));
        Avatar& avatar = *rider.GetComponent<Avatar>();
        Frames(1);
        ASSERT_NE(avatar.physicsTransform, nullptr);
        RigidBody* body = avatar.physicsTransform->sceneObject().GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        body->SetVelocity(speed * glm::normalize(Vec3(1.0f, -0.1f, 0.0f)));
        avatar.InputDown();

        bool reached = false;
        float deepest = 0.0f;
        for (int frame = 0; frame < 60 * 12 && !reached; ++frame) {
            Frames(1);
            const Vec3 p = avatar.physicsTransform->position();
            reached = p.x >= end.x - 0.5f;
            deepest = std::min(deepest, p.y - lowest);
            if (p.y < lowest - 3.0f) break;  // fell out
        }
        EXPECT_TRUE(reached) << "stopped at x " << avatar.physicsTransform->position().x << " of " << end.x;
        EXPECT_GT(deepest, -0.5f) << "went through the floor";
        EXPECT_NEAR(avatar.physicsTransform->position().z, laneZ, 0.01f) << "kept to its lane";

        const Ref<SceneObject> physics = &avatar.physicsTransform->sceneObject();
        engine.DestroyNow(rider);
        if (physics) engine.DestroyNow(*physics);
        engine.DestroyNow(piece);
        engine.FlushDestroyed();
    }
}

TEST_F(RideEveryPieceTest, AtTheHighestSpeedTheContentGivesNoRiderPassesThroughAWallOrFloor) {
    // The fastest a rider gets: powered up (thrust up to twice its top speed, and the power-up's
    // push), then over the two strongest pads in the catalogue, their pushes adding up.
    std::vector<float> boosts;
    for (const std::string& name : names)
        for (const TrackItemData& item : Data(name).items)
            if (item.kind == TrackItemKind::Turbo) boosts.push_back(item.boost);
    ASSERT_GE(boosts.size(), 2u);
    std::sort(boosts.rbegin(), boosts.rend());
    const Avatar defaults;
    const float fastest = 2.0f * defaults.maxSpeed + defaults.powerUpInitialBoost + boosts[0] + boosts[1];
    constexpr float kCoilThrow = 10.0f;  // a coil's upward impulse on a rider of mass 1

    struct Case {
        const char* what;
        float lift;  // upward speed on top, as from a coil
        float frame;
    };
    const Case cases[] = {
        {"along the track at 60 Hz", 0.0f, 1.0f / 60.0f},
        {"along the track at 30 Hz", 0.0f, 1.0f / 30.0f},
        {"thrown by a coil at 60 Hz", kCoilThrow, 1.0f / 60.0f},
        {"thrown by a coil at 30 Hz", kCoilThrow, 1.0f / 30.0f},
        {"along the track at an uneven 45 Hz", 0.0f, 1.0f / 45.0f},
    };
    const PhysicsWorld& world = PhysicsWorld::For(engine);
    const std::uint32_t floors = 1u << TrackPieces::kFloorLayer;
    for (const Case& c : cases)
    for (const std::string& name : names) {
        SCOPED_TRACE(name + " " + c.what);
        const bool single = Data(name).lanes == TrackLanes::Single;
        const float laneZ = single ? 3.0f : 0.0f;
        SceneObject& piece = Instantiate(*TemplateRegistry::Find(name), Vec3(0.0f, 0.0f, laneZ));
        LevelSegment& segment = *piece.GetComponent<LevelSegment>();
        segment.RefreshSplines();
        const Vec3 end = segment.CalculateEndPosition();
        const float lowest = segment.LowestPoint();

        SceneObject& rider = Instantiate(RiderTemplate::Bot(), Vec3(0.6f, 0.45f, laneZ));
        Avatar& avatar = *rider.GetComponent<Avatar>();
        Frames(1, c.frame);
        ASSERT_NE(avatar.physicsTransform, nullptr);
        SceneObject& physics = avatar.physicsTransform->sceneObject();
        StepTrail& trail = physics.AddComponent<StepTrail>();
        trail.body = physics.GetComponent<RigidBody>();
        ASSERT_TRUE(trail.body);
        trail.body->SetVelocity(fastest * glm::normalize(Vec3(1.0f, -0.1f, 0.0f)) + Vec3(0.0f, c.lift, 0.0f));
        avatar.InputDown();

        for (int frame = 0; frame < 600; ++frame) {
            Frames(1, c.frame);
            const Vec3 p = trail.body->position();
            if (p.x >= end.x - 0.5f || p.y < lowest - 3.0f) break;
        }
        // The centre stays a collider's radius off the tube's surface; a step whose path crosses
        // the surface went through it.
        std::optional<std::size_t> through;
        for (std::size_t i = 1; i < trail.positions.size() && !through; ++i) {
            const Vec3 step = trail.positions[i] - trail.positions[i - 1];
            const float length = glm::length(step);
            if (length > 1e-4f && world.Raycast(trail.positions[i - 1], step, length, floors)) through = i;
        }
        EXPECT_FALSE(through) << "passed through the tube between " << trail.positions[*through - 1].x << ", "
                              << trail.positions[*through - 1].y << " and " << trail.positions[*through].x << ", "
                              << trail.positions[*through].y << " (step " << *through << ")";
        EXPECT_GT(trail.positions.size(), 5u) << "barely rode";

        const Ref<SceneObject> physicsRef = &physics;
        engine.DestroyNow(rider);
        if (physicsRef) engine.DestroyNow(*physicsRef);
        engine.DestroyNow(piece);
        engine.FlushDestroyed();
    }
}

}  // namespace
