#pragma once
// A computer-driven rider: presses and releases at random intervals, with the two inputs a
// player has. It never looks at the track; a rider that stands still is released and the
// cycle starts over.
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class Avatar;

class Bot final : public Component {
public:
    Ref<Avatar> avatar;

    void StartToRace();
    void Stop();

private:
    Routine InputLoop();

    RoutineHandle loopRoutine;
};
