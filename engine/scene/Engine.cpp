/*
 * Runs the scene frame by frame: StepFrame advances time, delivers input, catches up on fixed
 * steps, then goes through Start, Update, routines, tweens and LateUpdate before due calls and
 * destroys, a pending scene load and rendering. Components sit in three phase lists with a
 * parallel list of flags, and each remembers its slot. Removal during a phase only empties slots;
 * Compact closes the gaps later, so loops by index keep their place. Destroyed objects lose their
 * ids at once, while their memory waits in unfreed_ for FreeDestroyed.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenEngine.h"

namespace {
Engine* current = nullptr;
// Earlier than every game time, so a destroy marked with it is due at the next RunDue whatever the
// clock says.
constexpr float kNow = -std::numeric_limits<float>::infinity();
}  // namespace

Engine::Engine()
    : scenes_(std::make_unique<SceneManager>(*this)),
      routines_(std::make_unique<RoutineScheduler>()),
      tweens_(std::make_unique<TweenEngine>()) {
    // Engines nest: the destructor makes previous_ current again, so they have to be destroyed in
    // the reverse order of their creation.
    previous_ = current;
    current = this;
    Time::Bind(&time_);
    Input::Bind(&input_);
    owned_.reserve(1024);
    destroyScratch_.reserve(64);
    unfreed_.reserve(1024);
    objects_.reserve(1024);
    for (auto& list : phaseLists_) list.reserve(4096);
    for (auto& started : phaseStarted_) started.reserve(4096);
    pendingStart_.reserve(256);
    destroys_.reserve(64);
    invocations_.reserve(64);
    deliverPointer_ = [this](const PointerEvent& e) {
        const bool keptByUi = pointerHook_ && pointerHook_(e);
        if (e.type == PointerEventType::Down && !keptByUi && scenePressHook_) scenePressHook_(e.position);
    };
}

Engine::~Engine() {
    // Tear the scene down while physics and tweens still exist, so OnDestroy calls can reach them.
    // Ids first: destroying one object may destroy others (children, or whatever its OnDestroy
    // takes down), and a dead object must not be touched.
    std::vector<std::pair<SceneObject*, ObjectId>> all;
    all.reserve(objects_.size());
    for (SceneObject* o : objects_)
        if (o) all.emplace_back(o, o->Id());
    for (const auto& [o, id] : all)
        if (ObjectId::IsAlive(id) && !o->transform().parent()) DestroyNow(*o);
    Compact();
    FreeDestroyed(unfreed_.size());
    routines_->StopAll();
    tweens_->Clear();
    physics_.reset();
    current = previous_;
    Time::Bind(previous_ ? &previous_->time_ : nullptr);
    Input::Bind(previous_ ? &previous_->input_ : nullptr);
}

Engine& Engine::Current() {
    if (!current) {
        Log::Error("no engine is running");
        std::terminate();
    }
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::SetPhysics(std::unique_ptr<EngineSystem> physics) { physics_ = std::move(physics); }

void Engine::StepFrame(float dt) {
    dt = std::max(0.0f, dt);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;
    Clock::Advance(dt);

    input_.BeginFrame(deliverPointer_);

    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding from pushing a step into the next frame; the clamp after
    // the loop removes the slight negative it can leave. With steps of 0.02, a deltaTime of 0.05
    // and an empty accumulator, two steps run and 0.01 carries over.
    while (fixedAccumulator_ + 1e-6f >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0.0f) {
        if (steps == maxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0f;  // drop what a slow frame could not catch up
            break;
        }
        RunFixedStep();
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
    }
    fixedAccumulator_ = std::max(0.0f, fixedAccumulator_);

    ++phaseDepth_;
    RunStarts();
    RunPhase(kUpdateList, Component::kIdleUpdate, [](Component& c) { c.Update(); });
    routines_->ResumeFrame();
    tweens_->Step(time_.deltaTime);
    RunPhase(kLateList, Component::kIdleLateUpdate, [](Component& c) { c.LateUpdate(); });
    --phaseDepth_;
    // Destroy only queues, so what the phases asked to destroy exists until here; what is due goes
    // before the render hook runs.
    RunDue();
    scenes_->ProcessPendingLoad();
    FreeDestroyed(kFreesPerFrame);
    if (renderHook_) renderHook_();
}

void Engine::RunFixedStep() {
    ++phaseDepth_;
    const float frameDelta = time_.deltaTime;
    time_.inFixedStep = true;
    // Code called in the step reads the fixed length as deltaTime; the frame's own value is put
    // back below, since StepFrame still needs it for Update and tweens.
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    // Counted before the calls, so a routine that suspends in FixedUpdate waits for the next step,
    // not this one's ResumeFixedStep.
    ++time_.fixedStepCount;
    RunPhase(kFixedList, Component::kIdleFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    if (physics_) physics_->FixedStep(time_.fixedDeltaTime);
    routines_->ResumeFixedStep();
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
    --phaseDepth_;
}

template <class Call>
void Engine::RunPhase(int phase, std::uint8_t idleBit, const Call& call) {
    // By index: a phase may create components (they wait for the next pass) or destroy them.
    std::vector<Component*>& list = phaseLists_[phase];
    const std::vector<std::uint8_t>& started = phaseStarted_[phase];
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        if (started[i] != kStarted) {
            // Nothing to call yet (or resting), and nothing has marked it idle. The unstarted
            // come in long runs (a screen's worth at a time): on to the next started one in one
            // search.
            const std::uint8_t* flags = started.data();
            // The flags are read afresh each time because a call may have added components and
            // moved the vector. From i = 3 with the next started flag at 40, the loop goes on at
            // 40.
            const void* next = std::memchr(flags + i, kStarted, n - i);
            if (next == nullptr) break;
            i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - flags);
        }
        Component* c = list[i];
        if (!c) continue;
        // The base Update, FixedUpdate and LateUpdate set this bit, so a component without an
        // override costs one call and leaves the list on the next pass. An override that calls the
        // base version drops out the same way.
        if (c->idlePhases_ & idleBit) {
            list[i] = nullptr;
            needsCompact_ = true;
        } else if (c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) {
            call(*c);
        }
    }
}

bool Engine::RestLateUpdate(Component& c, bool resting) {
    const std::size_t at = c.phaseIndex_[kLateList];
    // phaseIndex_ is stale once the slot has been emptied and may point at another component's, so
    // the slot must still hold c.
    if (at >= phaseLists_[kLateList].size() || phaseLists_[kLateList][at] != &c) return false;
    std::uint8_t& flag = phaseStarted_[kLateList][at];
    if (resting && flag == kStarted) flag = kResting;
    else if (!resting && flag == kResting) flag = kStarted;
    return flag == kResting;
}

void Engine::RunStarts() {
    // Components added by a Start are started in the same pass.
    if (activations_ == startsScannedAt_ && pendingStart_.size() == startsWaiting_) return;
    const std::uint64_t scannedAt = activations_;  // one activated during the pass: look again
    std::size_t keep = 0;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        // Copied, because Start may add components and move pendingStart_.
        const auto [c, id] = pendingStart_[i];
        if (!ObjectId::IsAlive(id) || c->destroyed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_[keep++] = pendingStart_[i];
            continue;
        }
        // Marked before Start is called; as this pass precedes the Update phase, the component
        // gets its first Update in the same frame.
        c->started_ = true;
        for (int phase = 0; phase < 3; ++phase) {
            const std::size_t at = c->phaseIndex_[phase];
            if (at < phaseLists_[phase].size() && phaseLists_[phase][at] == c) phaseStarted_[phase][at] = kStarted;
        }
        c->Start();
    }
    pendingStart_.resize(keep);
    startsScannedAt_ = scannedAt;
    startsWaiting_ = keep;
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    ref.index_ = owned_.size();
    owned_.push_back(std::move(object));
    // owned_ and objects_ run in parallel: index_ is the object's place in both.
    objects_.push_back(&ref);
    if (parent) {
        ref.transform().SetParent(parent, false);
    }
    return ref;
}

void Engine::RegisterComponent(Component& c) {
    for (int phase = 0; phase < 3; ++phase) {
        c.phaseIndex_[phase] = phaseLists_[phase].size();
        // A slot in all three lists, since whether a phase is idle shows only after its first
        // call.
        phaseLists_[phase].push_back(&c);
        phaseStarted_[phase].push_back(c.started_ ? kStarted : kUnstarted);
    }
    if (InConstruction()) {
        pendingAwake_.push_back({&c, c.Id()});
    } else if (c.owner_->activeInHierarchy()) {
        AwakeAndEnable(c);
    }
}

void Engine::AwakeAndEnable(Component& c) {
    const ObjectId id = c.Id();
    if (!c.awoken_) {
        c.awoken_ = true;
        // Queued before Awake, so that components this Awake adds come after it in the order of
        // Start calls.
        pendingStart_.push_back({&c, id});
        c.Awake();
        // Awake may have destroyed the component; the id, copied beforehand, is tested before c is
        // read.
        if (!ObjectId::IsAlive(id) || c.destroyed_) return;
    }
    if (c.enabled_ && c.owner_->activeInHierarchy()) c.OnEnable();
}

void Engine::EndConstruction() {
    if (constructionDepth_ == 0 || --constructionDepth_ > 0) return;
    // A nested Instantiate inside an Awake opens its own scope: take this batch first.
    std::vector<std::pair<Component*, ObjectId>> batch;
    batch.swap(pendingAwake_);
    for (const auto& [c, id] : batch) {
        if (!ObjectId::IsAlive(id) || c->destroyed_ || c->awoken_) continue;
        if (c->owner_->activeInHierarchy()) AwakeAndEnable(*c);
    }
}

void Engine::Destroy(SceneObject& object, float delay) {
    if (object.destroyQueued_ && delay <= 0.0f) {
        // Brings the waiting destroy forward instead of queuing another: one asked for at time 10
        // with delay 5 no longer waits for 15.
        for (PendingDestroy& d : destroys_)
            if (d.id == object.Id()) d.dueTime = kNow;
        return;
    }
    object.destroyQueued_ = true;
    destroys_.push_back({&object, object.Id(), delay > 0.0f ? time_.time + delay : kNow});
}

void Engine::Destroy(Component& component, float delay) {
    destroys_.push_back({&component, component.Id(), delay > 0.0f ? time_.time + delay : kNow});
}

void Engine::DestroyNow(SceneObject& object) { CarryOutDestroy(object); }

void Engine::ScheduleInvoke(const Component& owner, std::function<void()> call, float delay) {
    invocations_.push_back({owner.Id(), time_.time + std::max(0.0f, delay), std::move(call)});
}

void Engine::CancelInvokes(const Component& owner) {
    const ObjectId id = owner.Id();
    std::erase_if(invocations_, [id](const Invocation& inv) { return inv.owner == id; });
}

void Engine::RunDue() {
    for (std::size_t i = 0; i < invocations_.size();) {
        if (time_.time < invocations_[i].dueTime) {
            ++i;
            continue;
        }
        const ObjectId owner = invocations_[i].owner;
        std::function<void()> call = std::move(invocations_[i].call);
        // Taken out before it runs, because the call may schedule or cancel others. One scheduled
        // here with no delay is due at once and runs in this same pass.
        invocations_.erase(invocations_.begin() + static_cast<std::ptrdiff_t>(i));
        auto* c = static_cast<Component*>(Object::Find(owner));
        if (c && !c->destroyed_) call();
    }

    // Destroys may queue more destroys (from OnDestroy): run until none is due.
    for (bool any = true; any;) {
        any = false;
        for (std::size_t i = 0; i < destroys_.size();) {
            if (destroys_[i].dueTime > time_.time) {
                ++i;
                continue;
            }
            const PendingDestroy d = destroys_[i];
            destroys_.erase(destroys_.begin() + static_cast<std::ptrdiff_t>(i));
            any = true;
            // The target may have gone with its parent since it was queued; its pointer is used
            // only once the id proves alive.
            if (!ObjectId::IsAlive(d.id)) continue;
            if (auto* o = dynamic_cast<SceneObject*>(d.target)) CarryOutDestroy(*o);
            else if (auto* c = dynamic_cast<Component*>(d.target)) CarryOutDestroy(*c);
        }
    }
    if (needsCompact_) Compact();
}

namespace {
void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    // Parents come before their children, which lets CarryOutDestroy walk the list backwards to
    // take children first.
    out.push_back(&o);
    for (Transform* child : o.transform().children()) CollectSubtree(child->sceneObject(), out);
}
}  // namespace

void Engine::CarryOutDestroy(SceneObject& object) {
    if (object.destroying_) return;
    // The kept list serves every destroy mid-race without the heap; a destroy started from an
    // OnDestroy below finds it taken and makes its own.
    std::vector<SceneObject*> subtree = std::move(destroyScratch_);
    subtree.clear();
    CollectSubtree(object, subtree);
    // The whole tree is marked before any callback, so DestroyNow on one of its members from an
    // OnDestroy returns at once.
    for (SceneObject* o : subtree) o->destroying_ = true;

    // Goodbyes first, while the whole tree still exists.
    for (SceneObject* o : subtree) {
        // By index with the size read each time, as callbacks may add components to the object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;
            c.destroyed_ = true;
            routines_->StopAllOwnedBy(c.Id());
            CancelInvokes(c);
            if (c.awoken_) {
                if (c.enabled_ && o->activeInHierarchy()) c.OnDisable();
                c.OnDestroy();
            }
        }
        routines_->StopAllOwnedBy(o->Id());
    }

    object.transform().SetParent(nullptr, true);
    for (SceneObject* o : subtree) {
        for (const auto& c : o->components_) Forget(*c);
        objects_[o->index_] = nullptr;
    }
    // Children go before their parents so no transform points at freed memory. The ids go now;
    // the memory at the end of a frame (FreeDestroyed).
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        if (Transform* p = o->transform().parent()) {
            auto& siblings = p->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->transform()), siblings.end());
            o->transform().parent_ = nullptr;
        }
        for (const auto& c : o->components_) c->ReleaseId();
        o->ReleaseId();
        // Leaves a null in owned_ and shifts nothing, so the index_ of other objects stays right
        // until Compact.
        unfreed_.push_back(std::move(owned_[o->index_]));
    }
    needsCompact_ = true;
    destroyScratch_ = std::move(subtree);
}

void Engine::FreeDestroyed(std::size_t count) {
    // With 100 waiting and a count of 30, successive calls free up to 30, 60, 90 and 100, and the
    // last one empties the list.
    const std::size_t end = std::min(unfreed_.size(), unfreedHead_ + count);
    for (; unfreedHead_ < end; ++unfreedHead_) unfreed_[unfreedHead_].reset();
    if (unfreedHead_ == unfreed_.size()) {
        unfreed_.clear();  // keeps its room: a destroy mid-race needs no heap
        unfreedHead_ = 0;
    }
}

void Engine::CarryOutDestroy(Component& c) {
    if (c.destroyed_) return;
    SceneObject& o = *c.owner_;
    c.destroyed_ = true;
    routines_->StopAllOwnedBy(c.Id());
    CancelInvokes(c);
    if (c.awoken_) {
        if (c.enabled_ && o.activeInHierarchy()) c.OnDisable();
        c.OnDestroy();
    }
    // Unlike an object, the component is erased from its owner here and not kept in unfreed_, so
    // the phase lists have to let go of it first.
    Forget(c);
    auto& list = o.components_;
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }));
    needsCompact_ = true;
}

void Engine::Forget(Component& c) {
    for (int phase = 0; phase < 3; ++phase) {
        std::vector<Component*>& list = phaseLists_[phase];
        // Emptied, not erased, to keep the indexes of a RunPhase in progress valid.
        if (c.phaseIndex_[phase] < list.size() && list[c.phaseIndex_[phase]] == &c) list[c.phaseIndex_[phase]] = nullptr;
    }
}

void Engine::Compact() {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < owned_.size(); ++i) {
        if (!owned_[i]) continue;
        if (keep != i) owned_[keep] = std::move(owned_[i]);
        // Gaps close without changing the order: {A, null, C} becomes {A, C} and C's index_ goes
        // from 2 to 1.
        objects_[keep] = owned_[keep].get();
        objects_[keep]->index_ = keep;
        ++keep;
    }
    owned_.resize(keep);
    objects_.resize(keep);

    for (int phase = 0; phase < 3; ++phase) {
        std::vector<Component*>& list = phaseLists_[phase];
        std::vector<std::uint8_t>& started = phaseStarted_[phase];
        keep = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            c->phaseIndex_[phase] = keep;
            // The flag moves with its component, or an unstarted one could take over a started
            // flag.
            started[keep] = started[i];
            list[keep++] = c;
        }
        list.resize(keep);
        started.resize(keep);
    }
    needsCompact_ = false;
}
