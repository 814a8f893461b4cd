#pragma once
// The chase camera of a level. Its rendering camera is what the UI root places floating texts
// with; following the player comes with the race.
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

class GameCamera final : public Component {
public:
    Ref<Camera> cam;
};
