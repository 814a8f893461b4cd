#pragma once
// A volume on the tutorial track: when the player's rider enters it the game freezes and the
// tutorial screen shows this trigger's message until OK. It fires on every entry.
#include <string>

#include "engine/scene/Component.h"

class TutorialTrigger final : public Component {
public:
    std::string tutorialText;

    // Left on the tutorial screen for its OK press: the game runs again.
    void TutorialReturnCallback();

    void OnTriggerEnter(Collider& other) override;
};
