#pragma once
// Object templates: a template is a function that builds an object tree under a fresh root.
// Instantiate builds a live copy; the Awake of every component in the tree runs inside the call,
// after the whole tree is built, so builders can set tunables after AddComponent.
#include <functional>
#include <string>

#include "engine/core/Math.h"

class SceneObject;
class Transform;

struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

// At the pose the template's builder gave its root.
SceneObject& Instantiate(const Template& objectTemplate);
SceneObject& Instantiate(const Template& objectTemplate, Vec3 position, Quat rotation = Quat(1, 0, 0, 0),
                         Transform* parent = nullptr);
// Under `parent`, keeping the template's own local pose.
SceneObject& Instantiate(const Template& objectTemplate, Transform& parent);
