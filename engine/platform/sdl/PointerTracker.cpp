/*
 * Merges mouse and finger events into one pointer for InputState. The first press becomes the
 * owner, and until its release or Cancel other presses are dropped, so downs and ups go out in
 * pairs.
 */
#include "engine/platform/sdl/PointerTracker.h"

#include "engine/core/Input.h"

void PointerTracker::MouseDown(Vec2 position, InputState& input) {
    if (owner_ != Owner::None) return;
    owner_ = Owner::Mouse;
    last_ = position;
    input.PushPointerDown(position);
}

void PointerTracker::MouseUp(Vec2 position, InputState& input) {
    if (owner_ != Owner::Mouse) return;
    owner_ = Owner::None;
    last_ = position;
    input.PushPointerUp(position);
}

void PointerTracker::MouseMove(Vec2 position, InputState& input) {
    // With no owner the mouse still moves the pointer, so hovering gets through; only a finger
    // that is down blocks it.
    if (owner_ == Owner::Finger) return;
    last_ = position;
    input.PushPointerMove(position);
}

void PointerTracker::FingerDown(std::int64_t finger, Vec2 position, InputState& input) {
    if (owner_ != Owner::None) return;
    owner_ = Owner::Finger;
    finger_ = finger;
    last_ = position;
    input.PushPointerDown(position);
}

void PointerTracker::FingerUp(std::int64_t finger, Vec2 position, InputState& input) {
    // The id check keeps a second finger from ending the first one's press.
    if (owner_ != Owner::Finger || finger != finger_) return;
    owner_ = Owner::None;
    last_ = position;
    input.PushPointerUp(position);
}

void PointerTracker::FingerMove(std::int64_t finger, Vec2 position, InputState& input) {
    if (owner_ != Owner::Finger || finger != finger_) return;
    last_ = position;
    input.PushPointerMove(position);
}

void PointerTracker::Cancel(InputState& input) {
    if (owner_ == Owner::None) return;
    owner_ = Owner::None;
    // A cancel brings no position, so the release is sent at the last one accepted.
    input.PushPointerUp(last_);
}
