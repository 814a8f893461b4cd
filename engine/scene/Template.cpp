/*
 * Builds a live object tree from a template: as built, under a parent, or at a given pose. Each
 * form opens a construction scope first, so new components wait for Awake until the tree is built
 * and placed.
 */
#include "engine/scene/Template.h"

#include "engine/scene/Engine.h"

SceneObject& Instantiate(const Template& objectTemplate, Vec3 position, Quat rotation, Transform* parent) {
    Engine& engine = Engine::Current();
    engine.BeginConstruction();
    SceneObject& root = engine.CreateObject(objectTemplate.name);
    if (objectTemplate.build) objectTemplate.build(root);
    if (parent) root.transform().SetParent(parent, false);
    // Comes after SetParent, so the given pose replaces the builder's.
    root.transform().SetPositionAndRotation(position, rotation);
    // Scopes nest: inside one outer scope the depth drops from 2 to 1 here, and Awake waits for
    // the outer one.
    engine.EndConstruction();
    return root;
}

SceneObject& Instantiate(const Template& objectTemplate) {
    Engine& engine = Engine::Current();
    engine.BeginConstruction();
    SceneObject& root = engine.CreateObject(objectTemplate.name);
    if (objectTemplate.build) objectTemplate.build(root);
    engine.EndConstruction();
    return root;
}

SceneObject& Instantiate(const Template& objectTemplate, Transform& parent) {
    Engine& engine = Engine::Current();
    engine.BeginConstruction();
    SceneObject& root = engine.CreateObject(objectTemplate.name);
    if (objectTemplate.build) objectTemplate.build(root);
    root.transform().SetParent(&parent, false);
    engine.EndConstruction();
    return root;
}
