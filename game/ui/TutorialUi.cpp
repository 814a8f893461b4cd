#include "game/ui/TutorialUi.h"

#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"

void TutorialUi::Init(const std::string& text, Callback newReturnCallback) {
    if (tutorialText) tutorialText->SetText(text);
    returnCallback = std::move(newReturnCallback);
}

void TutorialUi::OnOkButtonClicked() {
    AudioManager::PlayButtonClick();
    // The fade first: a return action that restores the time scale is what lets it run.
    Show(false, true);
    if (returnCallback) returnCallback();
}
