#pragma once
// One pointer (mouse, first finger or the robot player) and the keys the game reads. Platforms
// and the robot push events; the engine applies them at the start of a frame, so "pressed this
// frame" holds for exactly that frame. Screen positions are pixels, origin bottom-left.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

enum class Key { N, F12, Escape, Space, Enter, Count };

enum class PointerEventType { Down, Up, Move };

struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    Vec2 position{0.0f};
};

class InputState {
public:
    // Queued by platforms and the robot; applied by the engine at the start of the next frame.
    void PushPointerDown(Vec2 position);
    void PushPointerUp(Vec2 position);
    void PushPointerMove(Vec2 position);
    void PushKey(Key key);

    // Applies the queued events in order; `onPointer` sees each pointer event (the UI's hook).
    void BeginFrame(const std::function<void(const PointerEvent&)>& onPointer);

    bool PointerHeld() const { return held_; }
    bool PointerPressedThisFrame() const { return pressedThisFrame_; }
    bool PointerReleasedThisFrame() const { return releasedThisFrame_; }
    Vec2 PointerPosition() const { return position_; }
    bool KeyPressedThisFrame(Key key) const { return keysThisFrame_[static_cast<int>(key)]; }

    void SetScreenSize(Vec2 size) { screenSize_ = size; }
    Vec2 ScreenSize() const { return screenSize_; }

    void Reset();

private:
    std::vector<PointerEvent> queue_;
    std::vector<Key> keyQueue_;
    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    Vec2 position_{0.0f};
    bool keysThisFrame_[static_cast<int>(Key::Count)] = {};
    Vec2 screenSize_{1080.0f, 1920.0f};
};

// The current engine's input.
namespace Input {
InputState& Current();
void Bind(InputState* state);

inline bool GetMouseButton() { return Current().PointerHeld(); }
inline bool GetMouseButtonDown() { return Current().PointerPressedThisFrame(); }
inline bool GetMouseButtonUp() { return Current().PointerReleasedThisFrame(); }
inline Vec2 MousePosition() { return Current().PointerPosition(); }
inline bool GetKeyDown(Key key) { return Current().KeyPressedThisFrame(key); }
}  // namespace Input
