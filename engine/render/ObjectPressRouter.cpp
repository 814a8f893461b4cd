/*
 * Turns a screen press into a physics raycast and calls OnMouseDown on the components of the
 * object hit. Install() hooks Route() into the engine and ignores its result.
 */
#include "engine/render/ObjectPressRouter.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

void ObjectPressRouter::Install(Engine& engine) {
    engine.SetScenePressHook([](Vec2 screenPoint) { Route(screenPoint); });
}

SceneObject* ObjectPressRouter::Route(Vec2 screenPoint) {
    const Camera* camera = Camera::main();
    const PhysicsWorld* world = PhysicsWorld::TryGet();
    if (camera == nullptr || world == nullptr) return nullptr;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    const auto hit = world->Raycast(ray.origin, ray.direction, camera->farClipPlane);
    if (!hit || hit->collider == nullptr) return nullptr;

    SceneObject& object = hit->collider->sceneObject();
    // A handler may add or remove components: call the ones there when the press came.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object.components()) receivers.emplace_back(c.get());
    // Each receiver is tested just before its call, because an earlier handler may have disabled
    // or removed it. The object is returned even if no component was called.
    for (const Ref<Component>& c : receivers)
        if (c && c->isActiveAndEnabled()) c->OnMouseDown();
    return &object;
}
