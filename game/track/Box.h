#pragma once
// A loose physics box dropped into the tube: it hangs in the air for a moment after it is
// created, then falls, and removes itself once it has fallen far below any track.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class RigidBody;

class Box final : public Component {
public:
    Ref<RigidBody> body;  // the box's own rigid body, found when it is created

    void AllowGravity();

protected:
    void Awake() override;
    void Update() override;
};
