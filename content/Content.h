#pragma once
// Everything the game is made of, registered with an engine: the scene build list and the
// object templates and track pieces the level scenes build from.
#include <functional>
#include <vector>

class Engine;

namespace Content {
// Both parts below.
void Register(Engine& engine);
// The scene build list (and the sounds, started on a worker): enough for the splash and main
// scenes.
void RegisterScenes(Engine& engine);
// The object templates and the track pieces, which the level scenes need: reading and building
// every piece is most of the time registering takes, so the browser does it after its first
// frame, while the splash plays.
void RegisterTrack();
// What the splash makes ahead of the main and level scenes, a step a frame (content/scenes/WarmUp).
std::vector<std::function<bool()>> WarmUpSteps(Engine& engine);
}  // namespace Content
