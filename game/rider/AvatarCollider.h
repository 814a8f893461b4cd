#pragma once
// The relay on a rider's physics object. Track objects recognise a rider by finding this on the
// entering collider's object; the player's rider hears of the collisions it relays.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Avatar;
class Collider;
class SceneObject;
struct Collision;

class AvatarCollider final : public Component {
public:
    using EventHandlerCollision = Event<SceneObject& /*e*/, const Collision& /*c*/>;

    Ref<::Avatar> avatar;  // set with the rider's template; every relay has one
    Ref<Collider> col;     // the rider's collider
    EventHandlerCollision onCollisionEnter;

    ::Avatar* Avatar() const { return avatar.Get(); }

    void OnCollisionEnter(const Collision& collision) override;
};
