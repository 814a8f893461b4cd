/*
 * Forwards a component's routines and delayed calls to its engine, keyed by the component's id so
 * that they can be stopped together, and turns changes of the enabled flag into OnEnable and
 * OnDisable calls.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Engine.h"

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) owner_->engine().NoteActivation();
    // Before Awake or under an inactive object only the flag changes; AwakeAndEnable reads it
    // later to decide on OnEnable.
    if (destroyed_ || !awoken_ || !owner_->activeInHierarchy()) return;
    if (enabled) OnEnable();
    else OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed_ || !owner_->activeInHierarchy()) {
        // Matches what a player expects of an inactive object: nothing runs.
        Log::Error("routine not started: " + owner_->name() + " is inactive or destroyed");
        // The unstarted routine's frame is destroyed with the parameter.
        return {};
    }
    return owner_->engine().routines().Start(Id(), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { owner_->engine().routines().Stop(handle); }

void Component::StopAllRoutines() { owner_->engine().routines().StopAllOwnedBy(Id()); }

void Component::ScheduleInvoke(std::function<void()> call, float delay) {
    owner_->engine().ScheduleInvoke(*this, std::move(call), delay);
}

void Component::CancelInvoke() { owner_->engine().CancelInvokes(*this); }
