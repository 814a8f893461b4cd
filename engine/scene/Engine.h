#pragma once
// The engine of one game run: objects, the frame loop, time, input, routines, tweens, delayed
// calls, scene loading and the physics slot. One engine is current at a time; the static
// accessors (Time, Input, SceneObject::Create, Destroy) go to it.
//
// One frame (StepFrame):
//   input events → fixed steps (each: FixedUpdate, physics step and callbacks, routines waiting
//   for the fixed step) → Start of new components → Update → routines waiting for a frame or
//   seconds → tweens → LateUpdate → delayed calls and destroys that are due → a requested scene
//   load → render hook.
// Fixed steps accumulate scaled time (none while the time scale is 0), at most
// `maxFixedStepsPerFrame` per frame; time beyond that is dropped so a slow frame cannot snowball.
// A component created during a frame gets Start before its first Update; it gets no FixedUpdate
// before its Start.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/EngineSystem.h"

class SceneObject;
class Component;
class SceneManager;
class RoutineScheduler;
class TweenEngine;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    void StepFrame(float dt);

    Time::State& time() { return time_; }
    InputState& input() { return input_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenEngine& tweens() { return *tweens_; }

    EngineSystem* physics() const { return physics_.get(); }
    void SetPhysics(std::unique_ptr<EngineSystem> physics);

    // Pointer events after the input state takes them (the UI canvas hooks in here). The hook
    // answers whether the UI keeps the event to itself.
    using PointerHook = std::function<bool(const PointerEvent&)>;
    void SetPointerHook(PointerHook hook) { pointerHook_ = std::move(hook); }
    // Presses the UI did not keep, at their screen point (the objects under the pointer get
    // them through this hook).
    using PressHook = std::function<void(Vec2)>;
    void SetScenePressHook(PressHook hook) { scenePressHook_ = std::move(hook); }
    // Called at the end of every frame (the renderer hooks in here).
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    int maxFixedStepsPerFrame = 5;

    // Objects.
    SceneObject& CreateObject(std::string name, class Transform* parent = nullptr);
    void Destroy(SceneObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);
    // Destroys at once, outside the frame's deferred list (scene unloads, engine shutdown).
    void DestroyNow(SceneObject& object);
    // Drops the slots of objects destroyed so far (objects() may hold nulls until then).
    // Not while a phase walks the lists; the frame's end compacts then.
    void FlushDestroyed() {
        if (needsCompact_ && phaseDepth_ == 0) Compact();
    }
    const std::vector<SceneObject*>& objects() const { return objects_; }
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // While a construction scope is open, new components wait for their Awake until it closes
    // (Instantiate and scene builds use this).
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();
    bool InConstruction() const { return constructionDepth_ > 0; }

    // An object became active in the hierarchy or a component was enabled: the components
    // waiting for their Start (on inactive objects) are looked at again.
    void NoteActivation() { ++activations_; }

    // A started component with nothing to do in LateUpdate for a while (an effect with nothing
    // out) rests: the phase passes it by, keeping its place, until it stops resting. Answers
    // whether it rests now (one not started yet, or not in the pass, does not).
    bool RestLateUpdate(Component& component, bool resting);

    // Delayed calls in game time, dropped if the owner is destroyed first.
    void ScheduleInvoke(const Component& owner, std::function<void()> call, float delay);
    void CancelInvokes(const Component& owner);

private:
    friend class SceneObject;
    friend class Component;

    void RegisterComponent(Component& component);
    void AwakeAndEnable(Component& component);
    void RunStarts();
    void RunFixedStep();
    void RunDue();
    void CarryOutDestroy(SceneObject& object);
    void CarryOutDestroy(Component& component);
    void Compact();
    // Calls `call` on every started, active and enabled component of a phase list, dropping the
    // components that turned out to have nothing to do in it.
    template <class Call>
    void RunPhase(int phase, std::uint8_t idleBit, const Call& call);
    void Forget(Component& c);  // out of every list, before it is freed
    // Frees at most `count` of the destroyed objects still waiting, children before parents.
    void FreeDestroyed(std::size_t count);

    struct PendingDestroy {
        Object* target;
        ObjectId id;
        float dueTime;
    };
    struct Invocation {
        ObjectId owner;
        float dueTime;
        std::function<void()> call;
    };

    Time::State time_;
    InputState input_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenEngine> tweens_;
    std::unique_ptr<EngineSystem> physics_;
    PointerHook pointerHook_;
    PressHook scenePressHook_;
    std::function<void(const PointerEvent&)> deliverPointer_;  // the UI, then the scene
    std::function<void()> renderHook_;

    std::vector<std::unique_ptr<SceneObject>> owned_;
    std::vector<SceneObject*> objects_;
    // Components that may do something in Update, FixedUpdate and LateUpdate, in creation order.
    static constexpr int kUpdateList = 0, kFixedList = 1, kLateList = 2;
    std::vector<Component*> phaseLists_[3];
    // Beside each list, whether its component has started: most of a scene's components sit
    // unstarted on inactive screens, and a phase passes them without reading the component.
    // A phase calls only the kStarted ones.
    static constexpr std::uint8_t kUnstarted = 0, kStarted = 1, kResting = 2;
    std::vector<std::uint8_t> phaseStarted_[3];
    std::vector<std::pair<Component*, ObjectId>> pendingAwake_;
    std::vector<std::pair<Component*, ObjectId>> pendingStart_;
    std::vector<PendingDestroy> destroys_;
    std::vector<SceneObject*> destroyScratch_;  // the subtree of the object being destroyed
    // Destroyed objects whose memory is not given back yet, in the order to free them. Their ids
    // are gone and nothing lists them: only their memory is left. A level's teardown frees a
    // thousand objects; handing the heap a share a frame keeps that off the frame that builds
    // the next level.
    std::vector<std::unique_ptr<SceneObject>> unfreed_;
    std::size_t unfreedHead_ = 0;
    static constexpr std::size_t kFreesPerFrame = 128;
    std::vector<Invocation> invocations_;
    std::vector<Invocation> dueInvocations_;
    // The activation count when pendingStart_ was last looked through, and how many entries
    // were left waiting then: with neither changed, none of them can start.
    std::uint64_t activations_ = 0;
    std::uint64_t startsScannedAt_ = ~std::uint64_t{0};
    std::size_t startsWaiting_ = 0;
    float fixedAccumulator_ = 0.0f;
    int constructionDepth_ = 0;
    int phaseDepth_ = 0;  // > 0 while a per-component phase runs
    bool needsCompact_ = false;
    Engine* previous_ = nullptr;
};

#include "engine/scene/SceneObject.h"

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (SceneObject* o : objects_) {
        if (o->IsBeingDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}
