/*
 * Forwards each engine callback to the event of the same name, with this object as the first
 * argument and the collision or collider passed on as received. An event without subscribers is
 * skipped.
 */
#include "game/util/EventDispatcher.h"

#include "engine/scene/SceneObject.h"

void EventDispatcher::OnMouseDown() {
    if (onMouseDown.HasSubscribers()) onMouseDown.Invoke(sceneObject());
}

void EventDispatcher::OnCollisionEnter(const Collision& collision) {
    if (onCollisionEnter.HasSubscribers()) onCollisionEnter.Invoke(sceneObject(), collision);
}

void EventDispatcher::OnTriggerEnter(Collider& other) {
    if (onTriggerEnter.HasSubscribers()) onTriggerEnter.Invoke(sceneObject(), other);
}

void EventDispatcher::OnCollisionStay(const Collision& collision) {
    if (onCollisionStay.HasSubscribers()) onCollisionStay.Invoke(sceneObject(), collision);
}
