/*
 * Writes the lost level's number into the title label, if one is set.
 */
#include "game/ui/GameOverUi.h"

#include <string>

#include "engine/ui/Text.h"

void GameOverUi::Init(int level) {
    if (levelText) levelText->SetText("LEVEL " + std::to_string(level) + " FAILED");
}
