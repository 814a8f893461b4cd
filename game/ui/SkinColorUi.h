#pragma once
// The screen for choosing the rider's colour: one swatch per unlocked palette colour, the
// selected one ringed. It is opened over the loaded level, so a pick recolours the waiting rider
// at once (the race director listens to the colour event). Button i stands for palette entry i;
// the scene must give at least as many buttons as the palette has colours.
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/BaseSccreenUi.h"

class SceneObject;
class SkinColorButton;

class SkinColorUi final : public BaseSccreenUi {
public:
    Ref<SceneObject> getSkinsTitle;  // shown while colours remain to be unlocked
    std::vector<Ref<SkinColorButton>> buttons;

    void OnOpen() override;
    // Rebuilds every button's state from the skin colour manager.
    void RefreshButtons();
    void OnButtonClicked(SkinColorButton& button);
    // Bound to the back button: returns to the main menu.
    void OnBackPressed();
};
