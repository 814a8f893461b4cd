#pragma once
// The screen before a race: names the level to be played and opens the skin colour screen. The
// race itself starts with the first press on the canvas, which also hides this screen.
#include "engine/core/Object.h"
#include "game/ui/BaseSccreenUi.h"

class Text;

class MainMenuUi final : public BaseSccreenUi {
public:
    Ref<Text> levelText;

    void Init(int level);
    void OnColorsButtonClicked();
};
