#pragma once
// Low-poly scenery for the sides of the track, one set per environment.
#include <vector>

#include "game/level/LevelLoader.h"

namespace Decorations {
std::vector<LevelLoader::SetDressing> Hills();
std::vector<LevelLoader::SetDressing> Desert();
std::vector<LevelLoader::SetDressing> Snow();
}
