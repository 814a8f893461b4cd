/*
 * Mirrors the skin colour manager onto the swatches. Opening the screen and pressing a swatch both
 * end in RefreshButtons, which reads the unlocked count, the palette and the selection afresh, so
 * nothing here has to be kept in step with them. The refresh also hands a swatch its index, which
 * OnButtonClicked later passes to the manager.
 */
#include "game/ui/SkinColorUi.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/collection/SkinColorButton.h"
#include "game/collection/SkinColorManager.h"
#include "game/flow/AudioManager.h"
#include "game/ui/GameUi.h"
#include "game/ui/MainMenuUi.h"

void SkinColorUi::OnOpen() { RefreshButtons(); }

void SkinColorUi::RefreshButtons() {
    SkinColorManager* manager = SkinColorManager::Instance;
    if (manager == nullptr) {
        Log::Error("SkinColorUi: no SkinColorManager is registered; the swatches stay as they are");
        return;
    }
    const int unlocked = manager->SkinsUnlocked();
    if (getSkinsTitle) getSkinsTitle->SetActive(unlocked < static_cast<int>(manager->Colors.size()));
    if (static_cast<int>(buttons.size()) < unlocked)
        Log::Error("SkinColorUi: " + std::to_string(unlocked) + " colours are unlocked but the screen has only " +
                   std::to_string(buttons.size()) + " swatches");

    // With 3 colours unlocked and 5 swatches, 0 to 2 are set up while 3 and 4 are hidden and
    // otherwise left alone.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        SkinColorButton* button = buttons[static_cast<std::size_t>(i)].Get();
        if (button == nullptr) continue;
        const bool active = i < unlocked;
        button->sceneObject().SetActive(active);
        if (!active) continue;
        button->SetColor(manager->GetSkinColor(i));
        button->SetSelected(i == manager->SelectedSkinColorIndex());
        button->SetSkinColorUi(this);
        button->SetIndex(i);
    }
}

void SkinColorUi::OnButtonClicked(SkinColorButton& button) {
    AudioManager::PlayButtonClick();
    if (SkinColorManager::Instance != nullptr) SkinColorManager::Instance->SelectSkinColorIndex(button.Index());
    // The ring has to leave the old swatch as well as reach the new one.
    RefreshButtons();
}

void SkinColorUi::OnBackPressed() {
    AudioManager::PlayButtonClick();
    Show(false);
    if (gameUi && gameUi->mainMenuUi) gameUi->mainMenuUi->Show(true);
}
