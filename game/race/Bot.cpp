#include "game/race/Bot.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "game/rider/Avatar.h"

void Bot::StartToRace() {
    if (!sceneObject().activeSelf()) return;
    loopRoutine = StartRoutine(InputLoop());
}

// One press-and-release cycle after another until stopped; a rider that stands still is
// released and the cycle starts over.
Routine Bot::InputLoop() {
    co_await Seconds{Random::Range(0.0f, 1.0f) * 0.1f};
    if (avatar) avatar->InputDown();
    co_await Seconds{0.5f};
    for (;;) {
        if (avatar) avatar->InputDown();
        float hold = Random::Range(0.0f, 5.0f);
        while (hold > 0.0f) {
            hold -= Time::deltaTime();
            if (avatar && std::abs(avatar->Speed()) < 0.001f) {
                avatar->InputUp();
                StopRoutine(loopRoutine);  // this routine: it ends at the co_return below
                loopRoutine = StartRoutine(InputLoop());
                co_return;
            }
            co_await NextFrame{};
        }
        if (avatar) avatar->InputUp();
        co_await Seconds{Random::Range(0.0f, 1.0f)};
    }
}

void Bot::Stop() {
    if (avatar) avatar->InputUp();
    StopAllRoutines();
}
