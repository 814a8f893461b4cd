/*
 * Collects pushed events in two queues and turns them into per-frame state when BeginFrame drains
 * them. The frame's flags are cleared first, then the queued events are replayed over the held
 * state, which carries on from frame to frame.
 */
#include "engine/core/Input.h"

void InputState::PushPointerDown(Vec2 position) { queue_.push_back({PointerEventType::Down, position}); }
void InputState::PushPointerUp(Vec2 position) { queue_.push_back({PointerEventType::Up, position}); }
void InputState::PushPointerMove(Vec2 position) { queue_.push_back({PointerEventType::Move, position}); }
void InputState::PushKey(Key key) { keyQueue_.push_back(key); }

void InputState::BeginFrame(const std::function<void(const PointerEvent&)>& onPointer) {
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    for (bool& k : keysThisFrame_) k = false;
    for (const Key k : keyQueue_) keysThisFrame_[static_cast<int>(k)] = true;
    keyQueue_.clear();

    for (const PointerEvent& e : queue_) {
        position_ = e.position;
        if (e.type == PointerEventType::Down) {
            if (held_) continue;  // one pointer: a second press without a release is ignored
            held_ = true;
            // A press and release queued together set both flags and leave held_ false, so a quick
            // tap still shows.
            pressedThisFrame_ = true;
        } else if (e.type == PointerEventType::Up) {
            if (!held_) continue;
            held_ = false;
            releasedThisFrame_ = true;
        }
        // Runs after the state is updated. A repeated press or stray release does not get here,
        // though its position was taken.
        if (onPointer) onPointer(e);
    }
    queue_.clear();
}

void InputState::Reset() {
    queue_.clear();
    keyQueue_.clear();
    held_ = pressedThisFrame_ = releasedThisFrame_ = false;
    for (bool& k : keysThisFrame_) k = false;
}

namespace Input {
namespace {
InputState fallback;
InputState* bound = nullptr;
}  // namespace
InputState& Current() { return bound ? *bound : fallback; }
// Null goes back to the fallback state.
void Bind(InputState* state) { bound = state; }
}  // namespace Input
