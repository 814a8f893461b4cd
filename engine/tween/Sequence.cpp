/*
 * Plays tweens and callbacks on one shared timeline. The building calls place each item at a start
 * time and stretch the duration to cover it, with appendAt_ and lastStart_ as the cursors for the
 * next Append and Join. Apply then turns the sequence's fraction into seconds and gives each tween
 * its local time.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/tween/TweenEngine.h"
#include "engine/scene/Engine.h"

Sequence::Sequence(ObjectId owner) : Tween(owner, 0.0f) {
    SetEase(Ease::Linear);
    items_.reserve(8);
}

Sequence& Sequence::Add(float start, Tween& tween) {
    Item item;
    item.start = start;
    item.tween = Engine::Current().tweens().Adopt(tween);
    // Delay and duration are read now, so changing them after adding does not lengthen the
    // sequence.
    Extend(start + tween.delay_ + tween.Duration());
    items_.push_back(std::move(item));
    return *this;
}

void Sequence::Extend(float end) {
    // A sequence's length is only known once built; building happens before its first step.
    SetDuration(std::max(Duration(), end));
}

Sequence& Sequence::Append(Tween& tween) {
    lastStart_ = appendAt_;
    Add(appendAt_, tween);
    appendAt_ = std::max(appendAt_, lastStart_ + tween.delay_ + tween.Duration());
    return *this;
}

// After an undelayed 1 s Append at 0, joining a 2 s tween starts it at 0 too, and the next Append
// starts at 2.
Sequence& Sequence::Join(Tween& tween) {
    Add(lastStart_, tween);
    appendAt_ = std::max(appendAt_, lastStart_ + tween.delay_ + tween.Duration());
    return *this;
}

// Leaves both cursors alone, so a later Append may overlap this tween.
Sequence& Sequence::Insert(float atTime, Tween& tween) { return Add(atTime, tween); }

Sequence& Sequence::AppendInterval(float seconds) {
    appendAt_ += std::max(0.0f, seconds);
    Extend(appendAt_);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) { return InsertCallback(appendAt_, std::move(callback)); }

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    Item item;
    item.start = atTime;
    item.callback = std::move(callback);
    items_.push_back(std::move(item));
    Extend(atTime);
    return *this;
}

void Sequence::Apply(float /*e*/, float t) {
    const float now = t * Duration();
    // Items run in the order they were added; each sees the time since its own start.
    for (Item& item : items_) {
        // The tolerance lets an item at the very end run even when t * Duration() rounds slightly
        // short of its start.
        if (now + 1e-4f < item.start || (item.tween && item.tween->IsComplete())) continue;
        if (item.callback) {
            if (!item.fired) {
                // Set before the call, so a callback that steps this sequence again does not fire
                // twice.
                item.fired = true;
                item.callback();
            }
            continue;
        }
        Tween& tw = *item.tween;
        if (tw.killed_) continue;
        const float local = now - item.start - tw.delay_;
        if (local < -1e-4f) continue;
        tw.Goto(local);
    }
}
