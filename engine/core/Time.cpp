/*
 * Forwards clock reads and time scale changes to the bound State, or to a default one while none
 * is bound. Only the pointer is kept, so a State must be unbound before it dies.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Time {
namespace {
State fallback;
State* bound = nullptr;
}  // namespace

State& Current() { return bound ? *bound : fallback; }
void Bind(State* state) { bound = state; }

float deltaTime() { return Current().deltaTime; }
float unscaledDeltaTime() { return Current().unscaledDeltaTime; }
float fixedDeltaTime() { return Current().fixedDeltaTime; }
float time() { return Current().time; }
float unscaledTime() { return Current().unscaledTime; }
float timeScale() { return Current().timeScale; }
void SetTimeScale(float scale) { Current().timeScale = std::max(0.0f, scale); }
long long frameCount() { return Current().frameCount; }

}  // namespace Time
