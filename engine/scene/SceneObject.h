#pragma once
// A named node of the scene: a Transform, an active flag, a layer and components. Objects are
// owned by the Engine; game code holds raw pointers within a frame and Ref<> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

class Engine;

class SceneObject final : public Object {
public:
    // Creates an object in the active scene of the current engine (under `parent` if given).
    static SceneObject& Create(std::string name = "Object", Transform* parent = nullptr);

    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer);

    // Marks the root of this object to survive scene loads.
    void DontDestroyOnLoad();
    bool SurvivesSceneLoads() const;

    // True from the moment destruction is carried out until the object is gone.
    bool IsBeingDestroyed() const { return destroying_; }

    template <class T>
    T& AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>();
        T& ref = *component;
        component->typeKey_ = ComponentTypeKey<T>();
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = As<T>(*c)) return t;
        return nullptr;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const Transform* child : transform_.children())
            if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = As<T>(*c)) out.push_back(t);
        for (const Transform* child : transform_.children())
            child->sceneObject().GetComponentsInChildren<T>(out, includeInactive);
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->sceneObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Engine& engine() const { return engine_; }

private:
    friend class Engine;
    friend class Transform;

    // One address per component type, set on each component as it is added.
    template <class T>
    static const void* ComponentTypeKey() {
        static char key;  // never read: only its address counts
        return &key;
    }
    // A final type can only be the component's own type: comparing the keys says it without
    // dynamic_cast's walk through type names, which every lookup paid per component passed.
    template <class T>
    static T* As(Component& c) {
        if constexpr (std::is_final_v<T>)
            return c.typeKey_ == ComponentTypeKey<std::remove_cv_t<T>>() ? static_cast<T*>(&c) : nullptr;
        else
            return dynamic_cast<T*>(&c);
    }

    SceneObject(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    // Recomputes activeInHierarchy for this subtree and runs the enable/disable calls.
    void RefreshActive();

    Engine& engine_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoads_ = false;
    bool destroying_ = false;
    bool destroyQueued_ = false;
    int layer_ = 0;
    std::size_t index_ = 0;  // place in the engine's object list
};

// Shorthand for the current engine's operations on objects.
void Destroy(Object& object, float delay = 0.0f);
void Destroy(const Object* object, float delay = 0.0f);

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

// Inline: every phase asks it of every component, every frame.
inline bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }
