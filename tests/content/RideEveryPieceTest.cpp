// A rider holding its input rides every shipped piece through to its end, inside its tube.
#include "TrackCatalogue.h"

#include "content/templates/RiderTemplate.h"
#include "content/templates/TrackObjectTemplates.h"
#include "engine/physics/RigidBody.h"
#include "game/level/LevelSegment.h"
#include "game/rider/Avatar.h"

namespace {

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

}  // namespace
