#pragma once
// A headless animation state holder: named float and bool parameters, named states with the time
// spent in the current one, and pose controllers that turn those into bone poses. Game code only
// writes parameters and asks for states; a pose controller (content) reads them every frame,
// after all per-frame updates, so it sees the values of this frame.
//
// Parameters and states are declared by whoever builds the object (the animator controller).
// Writing or playing an undeclared name is refused with one error line per name, so a typo shows
// up without flooding the log every frame.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

class Animator final : public Component {
public:
    // Called every frame with the animator and the frame time, after all per-frame updates.
    using PoseController = std::function<void(const Animator& animator, float deltaTime)>;

    void AddFloat(std::string name, float initial = 0.0f);
    void AddBool(std::string name, bool initial = false);
    // The first state added is the one the animator starts in.
    void AddState(std::string name);

    bool HasParameter(std::string_view name) const;
    bool HasState(std::string_view name) const;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 for an undeclared name
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false for an undeclared name

    // A declared parameter's or state's place, for a pose controller that reads it every frame
    // without looking its name up each time; -1 for an undeclared name. Places never move:
    // declarations only add.
    int ParameterSlot(std::string_view name, bool isBool) const;
    int StateSlot(std::string_view state) const;
    float FloatAt(int slot) const {  // 0 for -1
        return slot >= 0 && static_cast<std::size_t>(slot) < parameters_.size() ? parameters_[static_cast<std::size_t>(slot)].value : 0.0f;
    }
    bool BoolAt(int slot) const { return FloatAt(slot) != 0.0f; }  // false for -1
    bool IsInState(int stateSlot) const { return stateSlot >= 0 && stateSlot == currentSlot_; }

    // Enters the state from its beginning (again, if it is the current one).
    void Play(std::string_view state);
    // Empty until a state is added.
    const std::string& currentState() const { return currentState_; }
    bool IsInState(std::string_view state) const { return currentState_ == state; }
    // Seconds of game time since the current state was entered.
    float stateTime() const { return stateTime_; }

    void AddPoseController(PoseController controller) { controllers_.push_back(std::move(controller)); }

protected:
    void LateUpdate() override;

private:
    struct Parameter {
        std::string name;
        bool isBool = false;
        float value = 0.0f;
    };

    Parameter* Find(std::string_view name, bool isBool);
    const Parameter* Find(std::string_view name, bool isBool) const;
    // One error line per unknown name.
    void Refuse(std::string_view what, std::string_view name);

    std::vector<Parameter> parameters_;
    std::vector<std::string> states_;
    std::vector<std::string> refused_;
    std::vector<PoseController> controllers_;
    std::string currentState_;
    int currentSlot_ = -1;  // currentState_'s place in states_
    float stateTime_ = 0.0f;
};
