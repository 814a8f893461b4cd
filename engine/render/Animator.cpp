/*
 * Keeps parameters and states in vectors that only grow, so an index handed out as a slot stays
 * valid. Floats and bools share one list, a bool being stored as 1 or 0, and the name together
 * with the kind identifies an entry. Setters and Play() report unknown names, while getters
 * quietly return 0 or false. LateUpdate() advances the state's time and then runs the pose
 * controllers.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

void Animator::AddFloat(std::string name, float initial) {
    // Declaring the same float again resets its value instead of adding a second entry. A bool of
    // that name does not count as the same, since Find() compares the kind too.
    if (Parameter* p = Find(name, false)) {
        p->value = initial;
        return;
    }
    parameters_.push_back(Parameter{std::move(name), false, initial});
}

void Animator::AddBool(std::string name, bool initial) {
    if (Parameter* p = Find(name, true)) {
        p->value = initial ? 1.0f : 0.0f;
        return;
    }
    parameters_.push_back(Parameter{std::move(name), true, initial ? 1.0f : 0.0f});
}

void Animator::AddState(std::string name) {
    if (HasState(name)) return;
    states_.push_back(std::move(name));
    if (states_.size() == 1) {
        currentState_ = states_.front();
        currentSlot_ = 0;
        stateTime_ = 0.0f;
    }
}

bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(parameters_.begin(), parameters_.end(), [name](const Parameter& p) { return p.name == name; });
}

bool Animator::HasState(std::string_view name) const {
    return std::find(states_.begin(), states_.end(), name) != states_.end();
}

Animator::Parameter* Animator::Find(std::string_view name, bool isBool) {
    for (Parameter& p : parameters_)
        if (p.isBool == isBool && p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name, bool isBool) const {
    for (const Parameter& p : parameters_)
        if (p.isBool == isBool && p.name == name) return &p;
    return nullptr;
}

int Animator::ParameterSlot(std::string_view name, bool isBool) const {
    const Parameter* p = Find(name, isBool);
    // The vector is contiguous, so the distance from its start is the index: the third parameter
    // gives 2.
    return p != nullptr ? static_cast<int>(p - parameters_.data()) : -1;
}

int Animator::StateSlot(std::string_view state) const {
    const auto it = std::find(states_.begin(), states_.end(), state);
    return it != states_.end() ? static_cast<int>(it - states_.begin()) : -1;
}

void Animator::Refuse(std::string_view what, std::string_view name) {
    // The kind is part of the key, so a name missing both as a float and as a bool is logged once
    // for each.
    std::string key = std::string(what) + ':' + std::string(name);
    if (std::find(refused_.begin(), refused_.end(), key) != refused_.end()) return;
    refused_.push_back(std::move(key));
    Log::Error("Animator on '" + sceneObject().name() + "': no " + std::string(what) + " named \"" +
               std::string(name) + "\"");
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* p = Find(name, false)) p->value = value;
    else Refuse("float parameter", name);
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name, false);
    return p != nullptr ? p->value : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Find(name, true)) p->value = value ? 1.0f : 0.0f;
    else Refuse("bool parameter", name);
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name, true);
    return p != nullptr && p->value != 0.0f;
}

void Animator::Play(std::string_view state) {
    const int slot = StateSlot(state);
    if (slot < 0) {
        Refuse("state", state);
        return;
    }
    currentState_.assign(state);
    // Name and slot change together, because one IsInState() overload compares the name and the
    // other the slot.
    currentSlot_ = slot;
    stateTime_ = 0.0f;
}

void Animator::LateUpdate() {
    const float dt = Time::deltaTime();
    // Time moves on before the controllers run, so a state played earlier in the frame is first
    // seen at dt, not at 0.
    stateTime_ += dt;
    for (const PoseController& controller : controllers_) controller(*this, dt);
}
