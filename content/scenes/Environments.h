#pragma once
// The three looks of the level scenes: sky, fog and light, the floor slab's colour and the
// decorations scattered beside the track.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSettings.h"
#include "game/level/LevelLoader.h"

struct Environment {
    const char* name;
    RenderLook look;
    Color lightColor;
    float lightIntensity;
    Vec3 lightEuler;  // degrees: the sun's direction
    Color floorColor;
    Color fogPlaneColor;
    std::vector<LevelLoader::SetDressing> decorations;
};

namespace Environments {
// 1: green hills, 2: desert canyon, 3: snowy peaks.
Environment ForScene(int sceneNumber);
// The environment's sky, fog and ambient light, and its sun, as objects of the scene being built.
void BuildSky(const Environment& env);
}
