/*
 * Drives coroutines by polling: Start runs the first step, Record stamps the frame, fixed step and
 * wake time at each suspension, and ResumeFrame or ResumeFixedStep later compares those stamps
 * with the current time to pick what to run. Stopping only sets a flag, and Sweep destroys flagged
 * frames once depth_ is back to 0, so indexes into entries_ hold while a routine is on the stack.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

RoutineScheduler::RoutineScheduler() { entries_.reserve(256); }

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

void RoutineScheduler::Record(Entry& entry) {
    const Time::State& t = Time::Current();
    entry.suspendedFrame = t.frameCount;
    entry.suspendedFixedStep = t.fixedStepCount;
    const auto& p = entry.handle.promise();
    // The promise is read only after the coroutine has suspended, when await_transform has filled
    // it. At time 2.0, Seconds{0.3f} gives a wakeTime of 2.3.
    if (p.wait == WaitKind::Seconds) entry.wakeTime = t.time + p.seconds;
}

void RoutineScheduler::Run(std::size_t index) {
    // `entries_` may grow while the routine runs (it may start routines), so hold the index, not
    // the reference; entries only move in a sweep, and none runs while a routine does.
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    h.promise().wait = WaitKind::None;
    ++depth_;
    h.resume();
    --depth_;
    Entry& entry = entries_[index];
    entry.running = false;
    // done() is true at the final suspend point; the frame still exists there, as final_suspend
    // never lets it free itself, and Sweep destroys it.
    if (h.done()) entry.stopped = true;
    else Record(entry);
}

RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine) {
    if (!routine.IsValid()) return {};
    Entry e;
    e.handle = routine.Release();
    e.owner = owner;
    e.id = nextId_++;
    // Id 0 marks an invalid handle, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    entries_.push_back(e);
    const std::size_t index = entries_.size() - 1;
    Run(index);
    if (entries_[index].stopped) {
        if (depth_ == 0) Sweep();
        return {};
    }
    return RoutineHandle{e.id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle.IsValid()) return;
    for (Entry& e : entries_)
        if (e.id == handle.id) e.stopped = true;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAllOwnedBy(ObjectId owner) {
    bool any = false;
    for (Entry& e : entries_)
        if (e.owner == owner && !e.stopped) e.stopped = any = true;
    if (any && depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll() {
    for (Entry& e : entries_) e.stopped = true;
    if (depth_ == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle.IsValid() &&
           std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle.id && !e.stopped; });
}

int RoutineScheduler::ActiveCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::ResumeFixedStep() {
    const long long step = Time::Current().fixedStepCount;
    ++depth_;
    // Routines started during the loop are appended and reached by it, but their
    // suspendedFixedStep equals step, so they wait for the next one.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.running) continue;
        if (e.handle.promise().wait != WaitKind::NextFixedStep || e.suspendedFixedStep >= step) continue;
        if (!ObjectId::IsAlive(e.owner)) {
            e.stopped = true;
            continue;
        }
        Run(i);
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::ResumeFrame() {
    const Time::State& t = Time::Current();
    ++depth_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.stopped || e.running || e.suspendedFrame >= t.frameCount) continue;
        const auto& p = e.handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::NextFrame: due = true; break;
            // Frames{3} suspended in frame 10 is due in frame 13; a count of 0 or less is treated
            // as 1.
            case WaitKind::Frames: due = t.frameCount - e.suspendedFrame >= std::max(1, p.frames); break;
            case WaitKind::Seconds: due = t.time >= e.wakeTime; break;
            default: break;
        }
        if (!due) continue;
        if (!ObjectId::IsAlive(e.owner)) {
            e.stopped = true;
            continue;
        }
        Run(i);
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    auto keep = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // A running entry stays even when stopped, since destroying a coroutine that is not
        // suspended is undefined. Kept entries move down in order; the tail is erased without
        // touching frames, because Entry's handle owns nothing.
        if (it->stopped && !it->running) {
            it->handle.destroy();
        } else {
            if (keep != it) *keep = *it;
            ++keep;
        }
    }
    entries_.erase(keep, entries_.end());
}
