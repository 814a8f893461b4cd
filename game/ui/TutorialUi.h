#pragma once
// The tutorial's message panel with its OK button. Whoever opens it may leave an action for the
// OK press (a tutorial trigger restores the time scale there).
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/ui/BaseSccreenUi.h"

class Text;

class TutorialUi final : public BaseSccreenUi {
public:
    using Callback = std::function<void()>;

    Ref<Text> tutorialText;
    Callback returnCallback;  // may be empty

    void Init(const std::string& text, Callback newReturnCallback = {});
    // Bound to the OK button: fades the panel out, then runs the return action.
    void OnOkButtonClicked();
};
