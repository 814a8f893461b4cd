#pragma once
// The race director of one level scene. It registers with the game manager before its first
// frame; the race itself comes with the race rules.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class GameCamera;

class LevelManager final : public Component {
public:
    int LevelNumber = 1;  // replaced by the game manager's progress at start-up; 0 is the tutorial
    Ref<GameCamera> cam;
};
