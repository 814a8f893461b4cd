#pragma once
// Small helpers for laying out the game's screens on the 1080 × 1920 canvas: panels, labels and
// two-face buttons. Positions are anchors (fractions of the parent) plus offsets in canvas units.
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

class Button;
class Image;
class RectTransform;
class Text;
class Transform;

namespace UiBuilder {

// The game's UI colours.
inline constexpr Color kInk = Color::FromHex(0x22304a);
inline constexpr Color kAccent = Color::FromHex(0xffb02e);
inline constexpr Color kAccentShadow = Color::FromHex(0xc0701a);
inline constexpr Color kPanel = Color::FromHex(0xf6f4ee);

RectTransform& Element(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0.0f));
RectTransform& Stretched(const std::string& name, Transform& parent);
Image& Panel(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Color color);
Text& Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, const std::string& text,
            float fontSize, Color color = Color::White());

// A full-screen layer of soft stripes drifting slowly: the screen's moving background. Takes no
// presses.
void DriftingStripes(Transform& parent);

// A button drawn as a top face over a bottom face (the top sinks while pressed), with a caption.
// `onClick` runs on a click; the button takes the press, so nothing behind it gets it.
Button& FaceButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, const std::string& caption,
                   std::function<void()> onClick, Color face = kAccent, Color shadow = kAccentShadow);

}  // namespace UiBuilder
