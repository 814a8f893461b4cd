#pragma once
// Behaviour attached to a scene object. The engine calls, in each frame's order: FixedUpdate in
// every fixed step, Start once before the first Update, Update, LateUpdate; Awake when created
// (for objects built by Instantiate, once the whole tree is built) and OnDestroy when destroyed.
// Disabled components and components of inactive objects get no per-frame calls.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines owned by this component. The first step runs inside StartRoutine. They end when
    // the component is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls `method` after `delay` seconds of game time, unless this component is destroyed first.
    template <class C>
    void Invoke(void (C::*method)(), float delay) {
        C* self = static_cast<C*>(this);
        ScheduleInvoke([self, method] { (self->*method)(); }, delay);
    }
    void CancelInvoke();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Left as they are here, these note that the component has nothing to do in the phase, and
    // the engine stops calling it there (most components never update).
    virtual void Update() { idlePhases_ |= kIdleUpdate; }
    virtual void FixedUpdate() { idlePhases_ |= kIdleFixedUpdate; }
    virtual void LateUpdate() { idlePhases_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Physics and pointer callbacks, called by the engine's systems.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Left as it is, this notes that the component ignores contacts that last, and the physics
    // stops delivering them to it (they come every step for every touching pair).
    virtual void OnCollisionStay(const Collision& /*collision*/) { idlePhases_ |= kIdleCollisionStay; }
    bool WantsCollisionStay() const { return !(idlePhases_ & kIdleCollisionStay); }
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnMouseDown() {}
    // The object's layer changed (colliders move to the new physics group).
    virtual void OnLayerChanged() {}

private:
    friend class SceneObject;
    friend class Engine;

    void ScheduleInvoke(std::function<void()> call, float delay);

    SceneObject* owner_ = nullptr;
    const void* typeKey_ = nullptr;  // the concrete type's key (SceneObject::AddComponent)
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;  // destruction carried out; lookups skip it
    static constexpr std::uint8_t kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4, kIdleCollisionStay = 8;
    std::uint8_t idlePhases_ = 0;
    std::size_t phaseIndex_[3] = {};  // place in each of the engine's phase lists
};

// The lookups above are defined at the end of SceneObject.h.
#include "engine/scene/SceneObject.h"
