/*
 * Moves the object's height toward a target at a steady speed; SetYTarget accepts only a target
 * lower than the present one.
 */
#include "game/level/Fog.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

void Fog::SetYTarget(float newYtarget) {
    if (newYtarget < yTarget) yTarget = newYtarget;
}

void Fog::Update() {
    Vec3 p = transform().position();
    p.y = Math::MoveTowards(p.y, yTarget, moveSpeed * Time::deltaTime());
    transform().SetPosition(p);
}
