#pragma once
// Everything the game is made of, registered with an engine: the scene build list and the
// object templates scenes instantiate by name.
class Engine;

namespace Content {
void Register(Engine& engine);
}
