#pragma once
// Names the level that was lost; its restart button is bound to the game manager.
#include "engine/core/Object.h"
#include "game/ui/BaseSccreenUi.h"

class Text;

class GameOverUi final : public BaseSccreenUi {
public:
    Ref<Text> levelText;

    void Init(int level);
};
