/*
 * Start records the material's value and Update writes a sine of game time around it: start 1 and
 * offset 2 sway between -1 and 3.
 */
#include "game/track/SolidGradientShaderOffsetter.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

void SolidGradientShaderOffsetter::Start() { startingOffset = r->material().GetFloat("_Position"); }

void SolidGradientShaderOffsetter::Update() {
    r->material().SetFloat("_Position", std::sin(Time::time() * timeMultiplier) * offset + startingOffset);
}
