// Loose bodies at rest fall asleep and cost nothing, and whatever reaches a sleeping one wakes
// it: a rider, a coil, a push, the floor going away. Riders may sleep while they wait at the
// start, never in a race.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TrackObjectTestSupport.h"
#include "game/track/Box.h"
#include "game/track/Coil.h"

namespace {

constexpr float kBoxSize = 0.8f;

// Test bodies are classes derived from this fixture, and C++ does not let them reach a protected
// member such as Rider through a plain SleepTest&, which is what the cases' actions receive. The
// two public wrappers exist for that.
class SleepTest : public RiderTrackObjectTest {
public:
    // For the cases' actions.
    TestRider MakeRider(Vec3 position) { return Rider(position); }
    void Destroy(SceneObject& o) { engine.DestroyNow(o); }

protected:
    static SceneObject& Floor() {
        SceneObject& floor = SceneObject::Create("Floor");
        // Half the thickness of 1 below zero, so the top face lies at y 0 and a box of 0.8 rests
        // with its centre at 0.4.
        floor.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>().SetSize(Vec3(40.0f, 1.0f, 40.0f));
        return floor;
    }
    static SceneObject& MakeBox(Vec3 position) {
        SceneObject& o = SceneObject::Create("Box");
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(Vec3(kBoxSize));
        o.AddComponent<RigidBody>().SetMass(1.0f);
        o.AddComponent<Box>();
        return o;
    }
    // Steps until `body` sleeps, at most `limit` steps; true if it did.
    bool StepUntilAsleep(const RigidBody& body, int limit = 500) {
        // The default limit of 500 steps is ten seconds. The loop ends on the first step that
        // finds the body asleep, so the caller continues from that moment.
        for (int i = 0; i < limit; ++i) {
            Step();
            if (body.isSleeping()) return true;
        }
        return false;
    }
};

TEST_F(SleepTest, ASleepingBoxWakesToWhateverReachesIt) {
    const struct {
        const char* what;
        // Acts on the sleeping box; what it creates goes into `made`.
        std::function<void(SleepTest&, SceneObject& floor, RigidBody& box, std::vector<Ref<SceneObject>>& made)> act;
        // Judges by movement rather than by isSleeping, so a case passes once the box has really
        // answered to what reached it.
        std::function<bool(const RigidBody& box)> reacted;
    } cases[] = {
        {"a rider slides into it",
         [](SleepTest& t, SceneObject&, RigidBody&, std::vector<Ref<SceneObject>>& made) {
             const TestRider rider = t.MakeRider(Vec3(-3.0f, kBoxSize * 0.5f, 0.0f));
             // The rider's physics object is detached from the avatar by the frame that Rider
             // runs, so both objects are listed for clean-up; destroying the avatar's alone would
             // not cover the body.
             made.push_back(&rider.avatar->sceneObject());
             made.push_back(&rider.body->sceneObject());
             rider.MakeInert();
             // 8 units per second is 0.16 a step, so 60 steps could cover 9.6 units, far more than
             // the gap from x -3 to the box's near face at -0.4.
             rider.body->SetVelocity(Vec3(8.0f, 0.0f, 0.0f));
         },
         [](const RigidBody& box) { return box.velocity().x > 0.5f || box.position().x > 0.3f; }},
        {"a coil is set down around it",
         [](SleepTest&, SceneObject&, RigidBody&, std::vector<Ref<SceneObject>>& made) {
             // The volume spans y -0.25 to 1.25 and 0.75 to each side, so it encloses the resting
             // box from the start. The box has to be noticed without moving into the trigger
             // itself.
             SceneObject& coil = TriggerVolume("Coil", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.5f));
             coil.AddComponent<Coil>();
             made.push_back(&coil);
         },
         [](const RigidBody& box) { return box.position().y > 1.0f; }},
        {"a push",
         [](SleepTest&, SceneObject&, RigidBody& box, std::vector<Ref<SceneObject>>&) { box.AddForce(Vec3(0.0f, 0.0f, 3.0f), ForceMode::Impulse); },
         [](const RigidBody& box) { return box.position().z > 0.3f; }},
        {"the floor under it goes away",
         [](SleepTest& t, SceneObject& floor, RigidBody&, std::vector<Ref<SceneObject>>&) { t.Destroy(floor); },
         [](const RigidBody& box) { return box.position().y < -1.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& floor = Floor();
        // Refs, because an action may destroy one of these itself, as the floor case does; the
        // clean-up loop skips those that have become empty.
        std::vector<Ref<SceneObject>> made{&floor};
        // Starts 0.05 above its resting height, so it has to land and settle before it can sleep.
        SceneObject& boxObject = MakeBox(Vec3(0.0f, kBoxSize * 0.5f + 0.05f, 0.0f));
        RigidBody& box = Body(boxObject);
        ASSERT_TRUE(StepUntilAsleep(box)) << "a box at rest on the floor falls asleep";
        // Compared exactly further down: a sleeping body is not moved at all, while an awake one
        // could creep by tiny amounts.
        const Vec3 rested = box.position();
        Step(60);
        EXPECT_EQ(box.position(), rested) << "asleep, it stays put";

        made.push_back(&boxObject);
        c.act(*this, floor, box, made);
        bool reacted = false;
        for (int i = 0; i < 60 && !reacted; ++i) {
            Step();
            reacted = c.reacted(box);
        }
        EXPECT_TRUE(reacted) << "at " << box.position().x << ", " << box.position().y << ", " << box.position().z;
        for (const Ref<SceneObject>& o : made)
            if (o) engine.DestroyNow(*o);
        engine.FlushDestroyed();
    }
}

TEST_F(SleepTest, ARiderSleepsWhileItWaitsAtTheStartAndNeverInTheRace) {
    Floor();
    // Placed with its collider just touching the floor's top face, so there is hardly any fall to
    // settle from.
    const TestRider rider = Rider(Vec3(0.0f, RiderTemplate::kColliderRadius, 0.0f));
    ASSERT_TRUE(StepUntilAsleep(*rider.body)) << "settled at the start, it sleeps";

    rider.avatar->OnRaceStarted();
    // Checked before any step: the start of the race itself has to wake the body.
    EXPECT_FALSE(rider.body->isSleeping());
    // As long as StepUntilAsleep allowed before the start, so a rider that could still fall asleep
    // would have had the time to.
    Step(500);  // ten seconds standing still
    EXPECT_FALSE(rider.body->isSleeping()) << "racing, it is simulated every step";
}

TEST_F(SleepTest, AStackOfCratesRestsUprightAndSleeps) {
    // Set down a little apart and a little askew, as a level's layout may stack them.
    Floor();
    constexpr int kCrates = 4;
    std::vector<RigidBody*> crates;
    for (int i = 0; i < kCrates; ++i) {
        const float level = static_cast<float>(i);
        // Centres start at 0.42, 1.24, 2.06 and 2.88 for resting heights of 0.4, 1.2, 2.0 and 2.8.
        // That leaves a gap of 0.02 under each crate, and each sits 0.01 further along x than the
        // one below.
        crates.push_back(&Body(MakeBox(Vec3(0.01f * level, kBoxSize * (0.5f + level) + 0.02f * (level + 1.0f), 0.0f))));
    }
    // Only the top crate is waited for; the 60 steps after it give the lower ones time too, and
    // the loop then requires each to be asleep.
    ASSERT_TRUE(StepUntilAsleep(*crates.back(), 600)) << "the top crate comes to rest";
    Step(60);
    for (int i = 0; i < kCrates; ++i) {
        SCOPED_TRACE(i);
        const float level = static_cast<float>(i);
        const Vec3 p = crates[static_cast<std::size_t>(i)]->position();
        EXPECT_TRUE(crates[static_cast<std::size_t>(i)]->isSleeping());
        // Measured from the floor, not from the crate below, so small overlaps add up: the top
        // crate may be at most 0.01 off for the whole stack.
        EXPECT_NEAR(p.y, kBoxSize * (0.5f + level), 0.01f) << "no crate sinks into the one below";
        EXPECT_NEAR(p.x, 0.01f * level, 0.03f) << "none slides off";
        EXPECT_NEAR(p.z, 0.0f, 0.03f);
    }
}

}  // namespace
