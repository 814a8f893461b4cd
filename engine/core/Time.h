#pragma once
// Game time as components read it. The running Engine owns the numbers; these accessors read the
// current engine's clock. `timeScale` 0 freezes fixed steps, tweens and timed routine waits.
namespace Time {

struct State {
    float deltaTime = 0.0f;          // scaled time of this frame (or the fixed step inside one)
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float time = 0.0f;               // scaled game time since start
    float unscaledTime = 0.0f;
    float fixedTime = 0.0f;
    float timeScale = 1.0f;
    long long frameCount = 0;
    long long fixedStepCount = 0;
    bool inFixedStep = false;
};

float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float time();
float unscaledTime();
float timeScale();
void SetTimeScale(float scale);
long long frameCount();

// The state of the current engine; a quiet default when none runs (unit tests of pure code).
State& Current();
void Bind(State* state);

}  // namespace Time
