#pragma once
// Runs the routines of one engine. Entries are kept in start order; a stopped routine is marked
// and its coroutine frame destroyed only once it is not running, so a routine may stop itself.
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes the routine, runs its first step at once and returns its handle (invalid if it
    // finished in that first step).
    RoutineHandle Start(ObjectId owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(ObjectId owner);
    void StopAll();

    bool IsRunning(RoutineHandle handle) const;
    int ActiveCount() const;

    // Resumes routines waiting for a fixed step (after the physics step).
    void ResumeFixedStep();
    // Resumes routines waiting for a frame, frames or seconds (after Update).
    void ResumeFrame();

private:
    struct Entry {
        Routine::Handle handle;
        ObjectId owner;
        std::uint32_t id = 0;
        long long suspendedFrame = 0;
        long long suspendedFixedStep = 0;
        float wakeTime = 0.0f;
        bool stopped = false;
        bool running = false;
    };

    void Run(std::size_t index);
    void Record(Entry& entry);
    void Sweep();

    std::vector<Entry> entries_;
    std::uint32_t nextId_ = 1;
    int depth_ = 0;  // nested resumes (a routine starting another); sweep only at the outer level
};
