#pragma once
// Carries the engine's pointer events to UI elements. Installed into the engine's pointer hook
// by every Canvas when it wakes (idempotent: the router keeps no state of its own; each Canvas
// holds the press of its tree). Only Down and Up events are routed; moves are ignored.
//
// Topmost = drawn last: a later sibling is above an earlier one and a child above its parent.
// Skipped: inactive objects, disabled components, Graphics that are not raycast targets,
// subtrees under a CanvasGroup with blocksRaycasts off.
#include "engine/core/Input.h"
#include "engine/core/Math.h"

class Engine;
class Canvas;
class Graphic;
class PointerTarget;

class UiPointerRouter {
public:
    static void Install(Engine& engine);

    // One pointer event at a screen point (pixels, origin bottom-left). True when the UI keeps
    // it: a press on a raycast target, unless its handler shares presses with the scene.
    static bool Route(Engine& engine, const PointerEvent& event);

    // The topmost raycast-target Graphic of `canvas` under a canvas-space point, or nullptr.
    static Graphic* Raycast(const Canvas& canvas, Vec2 canvasPoint);
    // The PointerTarget that handles events hitting `graphic` (itself or the nearest above).
    static PointerTarget* HandlerOf(const Graphic& graphic);
};
