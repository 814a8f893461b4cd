#include "game/track/Coin.h"

#include <gtest/gtest.h>

#include "TrackObjectTestSupport.h"
#include "content/templates/TrackObjectTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/flow/AudioManager.h"

namespace {

constexpr float kOneCoin = 0.601f / 3.0f;  // meter fill after one coin

class CoinTest : public RiderTrackObjectTest {
protected:
    void SetUp() override {
        RiderTrackObjectTest::SetUp();
        SceneObject& o = SceneObject::Create("Coin");
        o.transform().SetPosition(Vec3(0, 0.5f, 0));
        coin = &TrackObjectTemplates::BuildCoin(o);
        coin->OnCoinPickedUp.Subscribe(this, [this] { ++pickups; });
        Step();  // the coin notes where its visual starts
        visual = &coin->visualTransform->transform();
        start = visual->localPosition();
    }

    // A rider sliding through the coin along +x.
    TestRider Passer(float startX = -3.0f) {
        TestRider r = Rider(Vec3(startX, 0.5f, 0));
        r.MakeInert();
        r.body->SetVelocity(Vec3(5, 0, 0));
        return r;
    }
    static float Meter(const TestRider& r) { return r.avatar->powerMeter->fillAmount(); }

    Coin* coin = nullptr;
    Transform* visual = nullptr;
    Vec3 start{0.0f};
    int pickups = 0;
};

TEST_F(CoinTest, FirstRiderThroughTakesItOnceAndItShrinksAwayWhereItWas) {
    TestRider first = Passer();
    Step(60);
    EXPECT_NEAR(Meter(first), kOneCoin, 1e-5f);
    EXPECT_EQ(pickups, 1);
    EXPECT_FALSE(coin->trigger->enabled());
    EXPECT_EQ(visual->localScale(), Vec3(0.0f));
    EXPECT_EQ(visual->localPosition(), start);

    // A rider that comes by later finds it spent.
    TestRider second = Passer();
    Step(60);
    EXPECT_EQ(Meter(second), 0.0f);
    EXPECT_EQ(pickups, 1);

    // The disabled trigger is the only guard: a trigger call that still arrives credits again.
    coin->OnTriggerEnter(*second.collider);
    EXPECT_NEAR(Meter(second), kOneCoin, 1e-5f);
    EXPECT_EQ(pickups, 2);
}

TEST_F(CoinTest, PickUpPlaysTheBurstAndHopsWhileItShrinks) {
    TestRider r = Rider(Vec3(0, 10, 10));
    coin->OnTriggerEnter(*r.collider);
    EXPECT_TRUE(coin->pickupParticle->isPlaying());
    Step(7);  // about halfway through the 0.3 s hop
    EXPECT_GT(visual->localPosition().y, start.y + 0.5f);
    EXPECT_GT(visual->localScale().x, 0.0f);
    EXPECT_LT(visual->localScale().x, 0.5f);  // out-circ: most of the shrink is early
}

TEST_F(CoinTest, ColliderWithoutARiderRelayLeavesTheCoinAlone) {
    Ball(Vec3(-3, 0.5f, 0), Vec3(5, 0, 0));
    Step(60);
    EXPECT_TRUE(coin->trigger->enabled());
    EXPECT_EQ(visual->localScale(), Vec3(1.0f));
    EXPECT_EQ(pickups, 0);
}

TEST_F(CoinTest, ResetBringsItBackAtFullSizeWhereItStartedAndTakeableAgain) {
    TestRider r = Rider(Vec3(0, 10, 10));
    r.MakeInert();
    coin->OnTriggerEnter(*r.collider);
    Step(5);  // mid-animation
    coin->Reset();
    EXPECT_TRUE(coin->trigger->enabled());
    EXPECT_EQ(visual->localPosition(), start);
    EXPECT_EQ(visual->localScale(), Vec3(1.0f));
    Step(20);  // the pick-up tweens were killed, not left to finish
    EXPECT_EQ(visual->localScale(), Vec3(1.0f));
    EXPECT_EQ(visual->localPosition(), start);

    TestRider passer = Passer();
    Step(60);
    EXPECT_NEAR(Meter(passer), kOneCoin, 1e-5f);
    EXPECT_EQ(pickups, 2);
}

// The chime is the player's: a bot's coin is silent, so a crowd does not drown the mix.
TEST_F(CoinTest, OnlyThePlayersCoinChimes) {
    KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
    SceneObject::Create("Audio").AddComponent<AudioManager>();
    int chimes = 0;
    AudioManager::OnSound.Subscribe(this, [&chimes](const char* s) { chimes += std::string(s) == "coin"; });
    float z = 10.0f;
    for (const bool isPlayer : {false, true}) {
        TestRider r = Rider(Vec3(0, 10, z += 10.0f));
        r.avatar->isPlayer = isPlayer;
        coin->Reset();
        coin->OnTriggerEnter(*r.collider);
        EXPECT_EQ(chimes, isPlayer ? 1 : 0) << (isPlayer ? "player" : "bot");
    }
    AudioManager::OnSound.Unsubscribe(this);
    KeyValueStore::SetInstance(nullptr);
}

}  // namespace
