#pragma once
// Carries a press that the UI did not keep to the scene: a ray from the main camera through the
// press point finds the nearest collider (trigger volumes included, the "Ignore Raycast" layer
// not, as far as the camera sees), and every active, enabled component of that collider's object
// gets OnMouseDown. Installed into the engine's scene-press hook by every Camera when it wakes
// (idempotent: the router keeps no state of its own).
#include "engine/core/Math.h"

class Engine;
class SceneObject;

class ObjectPressRouter {
public:
    static void Install(Engine& engine);

    // One press at a screen point (pixels, origin bottom-left). Returns the object that got it,
    // or nullptr when no camera, no physics or no collider was there.
    static SceneObject* Route(Vec2 screenPoint);
};
