/*
 * Writes the level number into its label and, when the colours button is pressed, hides this
 * screen before opening the colour one.
 */
#include "game/ui/MainMenuUi.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"
#include "game/ui/GameUi.h"
#include "game/ui/SkinColorUi.h"

void MainMenuUi::Init(int level) {
    if (levelText) levelText->SetText("LEVEL " + std::to_string(level));
}

void MainMenuUi::OnColorsButtonClicked() {
    AudioManager::PlayButtonClick();
    Show(false);
    if (gameUi && gameUi->skinColorUi) gameUi->skinColorUi->Show(true);
}
