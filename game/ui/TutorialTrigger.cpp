#include "game/ui/TutorialTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/GameManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "game/ui/GameUi.h"
#include "game/ui/TutorialUi.h"

void TutorialTrigger::TutorialReturnCallback() { Time::SetTimeScale(1.0f); }

void TutorialTrigger::OnTriggerEnter(Collider& other) {
    const AvatarCollider* relay = other.sceneObject().GetComponent<AvatarCollider>();
    if (relay == nullptr) return;
    const Avatar* rider = relay->Avatar();
    if (rider == nullptr || !rider->isPlayer) return;

    // Without a screen to press OK on, freezing the game would end it.
    TutorialUi* screen = nullptr;
    if (GameManager::Instance != nullptr && GameManager::Instance->gameUi)
        screen = GameManager::Instance->gameUi->tutorialUi.Get();
    if (screen == nullptr) {
        Log::Error("TutorialTrigger: no tutorial screen to show \"" + tutorialText + "\"; the game goes on");
        return;
    }

    Time::SetTimeScale(0.0f);
    const Ref<TutorialTrigger> self(this);
    screen->Init(tutorialText, [self] {
        // A trigger gone with its level must not leave the game frozen.
        if (self) self->TutorialReturnCallback();
        else Time::SetTimeScale(1.0f);
    });
    // At once: a fade would not advance while the time scale is 0.
    screen->Show(true);
}
