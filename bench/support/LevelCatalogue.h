#pragma once
// What each level number plays, as the game decides it: its level description, the level scene
// it is raced in, how many riders race, and what its track holds. Benchmarks pick the levels
// they measure from this, so they follow the content as it changes.
#include <string>
#include <vector>

struct LevelFacts {
    int level = 0;
    std::string description;  // e.g. "LevelData/Level_20"
    int scene = 1;            // the level scene, "Level_<scene>"
    int riders = 0;
    int pieces = 0;
    int singleLanePieces = 0;
    int boxes = 0;

    bool crowd() const { return riders > 4; }
    float singleLaneShare() const { return pieces > 0 ? static_cast<float>(singleLanePieces) / pieces : 0.0f; }
};

namespace LevelCatalogue {

// Facts of levels 1..`last` (the track pieces must be registered). Levels whose description
// does not load are left out.
std::vector<LevelFacts> Levels(int last);

}  // namespace LevelCatalogue
