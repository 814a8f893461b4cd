/*
 * Keeps an object's active state, layer and component list, and passes changes on to its
 * components. SetActive and OnParentChanged both end in RefreshActive, which works out the
 * hierarchy flag from the parent's and walks down the subtree. The free Destroy functions hand the
 * work to the current engine.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Engine.h"

namespace {
constexpr std::size_t kComponentsAtOnce = 4;
}

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // Most objects carry two to four components: room for four at once spares the list's regrowth
    // (an allocation and a free each) while a level is built.
    if (components_.empty()) components_.reserve(kComponentsAtOnce);
    // Owned and listed before it is registered, so code run by registration can already find its
    // owner and siblings.
    components_.push_back(std::move(component));
    engine_.RegisterComponent(c);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::OnParentChanged() { RefreshActive(); }

void SceneObject::RefreshActive() {
    const Transform* p = transform_.parent();
    // Relies on the parent's flag being up to date, hence parents before children: with
    // activeSelf_ true under an inactive parent this gives false.
    const bool now = activeSelf_ && (!p || p->sceneObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (now) engine_.NoteActivation();
        if (!destroying_) {
            // Index loop: an OnEnable may add components.
            for (std::size_t i = 0; i < components_.size(); ++i) {
                Component& c = *components_[i];
                if (c.destroyed_) continue;
                if (now) {
                    // Within a construction scope a component that has not awoken is left for the
                    // scope's end; one that has is enabled at once.
                    if (!engine_.InConstruction() || c.awoken_) engine_.AwakeAndEnable(c);
                } else {
                    // Routines stop even for a disabled component, while OnDisable goes only to
                    // one that was awake and enabled.
                    engine_.routines().StopAllOwnedBy(c.Id());
                    if (c.awoken_ && c.enabled_) c.OnDisable();
                }
            }
        }
    }
    for (Transform* child : transform_.children()) child->sceneObject().RefreshActive();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer out of range 0-31 on " + name_);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->OnLayerChanged();
}

void SceneObject::DontDestroyOnLoad() { transform_.root().sceneObject().survivesLoads_ = true; }

// Asks the present root, so moving an object under another root can change the answer.
bool SceneObject::SurvivesSceneLoads() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->sceneObject().survivesLoads_;
}

void Destroy(Object& object, float delay) {
    Engine& e = Engine::Current();
    // An object of neither kind is left alone.
    if (auto* o = dynamic_cast<SceneObject*>(&object)) e.Destroy(*o, delay);
    else if (auto* c = dynamic_cast<Component*>(&object)) e.Destroy(*c, delay);
}

void Destroy(const Object* object, float delay) {
    if (object) Destroy(const_cast<Object&>(*object), delay);
}
