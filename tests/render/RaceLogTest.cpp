// The race log's lines as a real level scene plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RaceLog.h"
#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/level/LevelLoader.h"
#include "game/race/Bot.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/RiderRespawn.h"
#include "support/EngineFixture.h"

namespace {

// Runs a whole level with no window on a simulated clock, with saved values in memory and files in
// the working directory. The data folder, the store, the templates and the clock mode are
// process-wide, so TearDown puts back the folder and empties the store and registry for the next
// test.
class RaceLogTest : public EngineTest {
protected:
    void SetUp() override {
        // The game's analytics log goes beside the test, not into the home folder.
        previousDataDir = Paths::DataDir();
        Paths::SetDataDir(std::filesystem::current_path() / "race_log_data");
        ASSERT_EQ(Paths::EnsureDataDir(), std::nullopt);
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Clock::SetMode(Clock::Mode::Simulated);
        engine.input().SetScreenSize(Vec2(540, 960));
        Content::Register(engine);
        // A file left by an earlier run goes before the log opens, so the lines counted later come
        // from this run.
        std::filesystem::remove(path);
        ASSERT_EQ(log.Open(path.string()), std::nullopt);
    }
    void TearDown() override {
        KeyValueStore::SetInstance(nullptr);
        TemplateRegistry::Clear();
        Paths::SetDataDir(previousDataDir);
    }

    // The log is stepped after the engine in each frame, so it sees the state that the frame ended
    // with.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.StepFrame(1.0f / 60.0f);
            log.Step(engine);
        }
    }
    // Reads the file afresh on each call, while the log still holds it open. Parsing with
    // exceptions turned off gives a discarded value for a broken or half-written line, which is
    // skipped.
    std::vector<nlohmann::json> Lines(const std::string& event) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        for (std::string text; std::getline(in, text);) {
            const auto line = nlohmann::json::parse(text, nullptr, false);
            if (!line.is_discarded() && line.value("event", "") == event) lines.push_back(line);
        }
        return lines;
    }

    const std::filesystem::path path = std::filesystem::current_path() / "race_log_test.jsonl";
    RaceLog log;
    std::filesystem::path previousDataDir;
};

// A bot pushed off the track gets one line, with its index among the riders (the player first,
// then the racing bots in pool order) and where it was put back.
TEST_F(RaceLogTest, ARespawnIsWrittenWithTheRiderAndWhereItCameBack) {
    KeyValueStore::Instance().SetInt("CurrentLevel", 1);
    Random::InitState(1);
    engine.scenes().LoadScene("Main");
    Step(3);
    LevelManager* level = LevelManager::Instance;
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 600 && !level->levelLoader->IsBuilt(); ++i) Step(1);
    // Pressed and not released, so the pointer stays held for the rest of the test.
    engine.input().PushPointerDown(Vec2(270, 600));
    Step(120);
    ASSERT_EQ(Lines("started").size(), 1u);
    EXPECT_TRUE(Lines("respawn").empty());

    ASSERT_GE(level->bots.size(), 2u);
    // The second bot: the player is rider 0 and bots[0] is rider 1, so the log must call this one
    // 2.
    Avatar& rider = *level->bots[1]->avatar;
    RigidBody& body = *rider.physicsTransform->sceneObject().GetComponent<RigidBody>();
    for (int i = 0; i < 600 && !rider.TouchingFloor(); ++i) Step(1);  // bots hop now and then
    ASSERT_TRUE(rider.TouchingFloor());
    body.SetPosition(body.position() - Vec3(0.0f, 3.0f, 0.0f));
    // A second and a half of game time for the fall to be noticed and the rider put back once.
    Step(90);

    const RiderRespawn& respawn = *rider.GetComponent<RiderRespawn>();
    ASSERT_EQ(respawn.RespawnCount(), 1);
    const std::vector<nlohmann::json> lines = Lines("respawn");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["rider"], 2) << lines[0];
    EXPECT_NEAR(lines[0]["x"].get<double>(), respawn.LastRespawnPosition().x, 0.01) << lines[0];
    // The event, the rider and x, with no fourth field.
    EXPECT_EQ(lines[0].size(), 3u) << lines[0];
}

}  // namespace
