#pragma once
// Relays what happens to this object (a tap, a collision beginning or lasting, a collider
// entering its trigger) as events others can subscribe to. Each event passes this object first,
// so one handler can serve many dispatchers.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

class Collider;
class SceneObject;
struct Collision;

class EventDispatcher final : public Component {
public:
    using EventHandler = Event<SceneObject&>;
    using EventHandlerCollision = Event<SceneObject&, const Collision&>;
    using EventHandlerTrigger = Event<SceneObject&, Collider&>;
    using EventHandlerCollisionStay = Event<SceneObject&, const Collision&>;

    EventHandler onMouseDown;
    EventHandlerCollision onCollisionEnter;
    EventHandlerTrigger onTriggerEnter;
    EventHandlerCollisionStay onCollisionStay;

    void OnMouseDown() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionStay(const Collision& collision) override;
};
