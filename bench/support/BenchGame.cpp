/*
 * Puts the process-wide state a game reads (data folder, store, clock, random seed) in place
 * before making the engine, and clears the store and templates afterwards.
 */
#include "bench/support/BenchGame.h"

#include <filesystem>

#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/level/LevelLoader.h"
#include "game/race/LevelManager.h"

BenchGame::BenchGame(bool registerContent) {
    Paths::SetDataDir(std::filesystem::temp_directory_path() / "tubeslide-bench");
    Paths::EnsureDataDir();
    KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
    Clock::SetMode(Clock::Mode::Simulated);
    Random::InitState(1);
    engine_ = std::make_unique<Engine>();
    engine_->input().SetScreenSize(Vec2(540, 960));
    if (registerContent) Content::Register(*engine_);
}

BenchGame::~BenchGame() {
    // The engine goes first, while the store and templates still exist.
    engine_.reset();
    KeyValueStore::SetInstance(nullptr);
    TemplateRegistry::Clear();
}

bool BenchTrackBuilt() {
    const LevelManager* level = LevelManager::Instance;
    // False also while there is no level manager or loader, so callers need not check first.
    return level != nullptr && level->levelLoader && level->levelLoader->IsBuilt();
}
