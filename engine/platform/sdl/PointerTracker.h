#pragma once
// Mouse and touch drive the engine's one pointer. The left mouse button, or the first finger to
// touch while the pointer is free, owns it until it lets go; other fingers meanwhile are
// ignored. Positions are screen pixels, origin bottom-left, as InputState takes them.
#include <cstdint>

#include "engine/core/Math.h"

class InputState;

class PointerTracker {
public:
    void MouseDown(Vec2 position, InputState& input);
    void MouseUp(Vec2 position, InputState& input);
    void MouseMove(Vec2 position, InputState& input);
    void FingerDown(std::int64_t finger, Vec2 position, InputState& input);
    void FingerUp(std::int64_t finger, Vec2 position, InputState& input);
    void FingerMove(std::int64_t finger, Vec2 position, InputState& input);
    // Releases a held pointer where it last was (the window lost focus mid-press).
    void Cancel(InputState& input);

    bool held() const { return owner_ != Owner::None; }

private:
    enum class Owner { None, Mouse, Finger };
    Owner owner_ = Owner::None;
    std::int64_t finger_ = 0;
    Vec2 last_{0.0f};
};
