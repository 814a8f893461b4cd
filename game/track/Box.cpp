#include "game/track/Box.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace {
// Far below the lowest track any level builds: a box down here can never come back into play.
constexpr float kFallenY = -1500.0f;
}  // namespace

void Box::Awake() {
    body = GetComponent<RigidBody>();
    body->SetUseGravity(false);
    Invoke(&Box::AllowGravity, 0.1f);
}

void Box::AllowGravity() { body->SetUseGravity(true); }

void Box::Update() {
    if (transform().position().y < kFallenY) Destroy(sceneObject());
}
