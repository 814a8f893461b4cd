#pragma once
// A game for a benchmark: a fresh install on a memory store, the simulated clock, a portrait
// screen, the analytics log in a scratch folder. Content registers when asked; a benchmark that
// times start-up registers it itself.
#include <memory>

#include "engine/scene/Engine.h"

class BenchGame {
public:
    explicit BenchGame(bool registerContent = true);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    Engine& engine() { return *engine_; }

private:
    std::unique_ptr<Engine> engine_;
};

// Whether the level scene's track is built.
bool BenchTrackBuilt();
