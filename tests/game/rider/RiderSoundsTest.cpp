// The rider's moments are the player's to hear: the same moment of a bot makes no sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/flow/AudioManager.h"
#include "game/rider/RiderTestSupport.h"

namespace {

// Collects the name of each sound that AudioManager announces, in order, so a test can compare the
// whole list.
class RiderSoundsTest : public RiderTest {
protected:
    void SetUp() override {
        RiderTest::SetUp();
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        SceneObject::Create("Audio").AddComponent<AudioManager>();
        AudioManager::OnSound.Subscribe(this, [this](const char* s) { sounds.push_back(s); });
    }
    void TearDown() override {
        // OnSound is static and its handler captures this fixture, so it must go before the
        // fixture does.
        AudioManager::OnSound.Unsubscribe(this);
        KeyValueStore::SetInstance(nullptr);
        RiderTest::TearDown();
    }
    // The frame must come first, since Start detaches the physics object. Clearing the velocity
    // removes what that one frame of falling added, so the rider stays where it was put.
    Avatar& Hovering(Vec3 position, bool isPlayer) {
        Avatar& a = Rider(position, isPlayer);
        Frames(1);
        BodyOf(a).SetUseGravity(false);
        BodyOf(a).SetVelocity(Vec3(0.0f));
        return a;
    }
    std::vector<std::string> sounds;
};

TEST_F(RiderSoundsTest, APowerUpAndPlacesGainedSoundForThePlayerOnly) {
    const struct {
        const char* what;
        bool isPlayer;
        std::vector<std::string> heard;
    } cases[] = {
        {"player", true, {"power_up", "overtake"}},
        {"bot", false, {}},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        sounds.clear();
        // The riders of earlier rows stay in the scene, so each row gets its own spot 100 units
        // further on.
        Avatar& a = Hovering(Vec3(x += 100.0f, 50, 0), c.isPlayer);
        for (int i = 0; i < 5; ++i) a.OnCoinPickedUp();  // the fifth starts the power-up
        a.SetRacePosition(3);                             // the first ranking, before the start
        a.OnRaceStarted();
        a.SetRacePosition(4);  // a place lost is not a moment
        // Of the three rankings only this one, from 4 to 2 during the race, is a gain, hence the
        // single "overtake" expected.
        a.SetRacePosition(2);
        EXPECT_EQ(sounds, c.heard) << c.what;
    }
}

TEST_F(RiderSoundsTest, AKnockOutSoundsWhenThePlayerTakesPartAndOnlyOnce) {
    Avatar& player = Hovering(Vec3(0, 50, 0), true);
    Avatar& bot = Hovering(Vec3(3, 50, 0), false);
    // At 5 units per second the player closes the 3 units to the bot within the second stepped
    // below.
    BodyOf(player).SetVelocity(Vec3(5, 0, 0));
    player.maxSpeed = 5.0f;
    player.InputDown();
    Seconds(1.0f);
    ASSERT_TRUE(bot.KnockedOut());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "knock_out"), 1);
}

}  // namespace
