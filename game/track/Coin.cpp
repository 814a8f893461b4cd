#include "game/track/Coin.h"

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/flow/AudioManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"

void Coin::Start() { visualStartingPos = visualTransform->transform().localPosition(); }

void Coin::OnTriggerEnter(Collider& other) {
    AvatarCollider* relay = other.sceneObject().GetComponent<AvatarCollider>();
    if (relay == nullptr) return;
    // The disabled trigger is the only guard: a call that still arrives credits its rider again.
    trigger->SetEnabled(false);
    Pickup();
    if (Avatar* rider = relay->Avatar()) {
        if (rider->isPlayer) AudioManager::PlayCoin();
        rider->OnCoinPickedUp();
    }
}

void Coin::Pickup() {
    pickupParticle->Play();
    Transform& visual = visualTransform->transform();
    // It hops up and lands where it was while it shrinks to nothing.
    Tweens::LocalJump(visual, visualStartingPos, 1.0f, 1, 0.3f).SetEase(Ease::InOutCirc);
    Tweens::LocalScale(visual, Vec3(0.0f), 0.3f).SetEase(Ease::OutCirc);
    if (OnCoinPickedUp.HasSubscribers()) OnCoinPickedUp.Invoke();
}

void Coin::Reset() {
    trigger->SetEnabled(true);
    Transform& visual = visualTransform->transform();
    Tweens::Kill(visual, false);
    visual.SetLocalPosition(visualStartingPos);
    visual.SetLocalScale(Vec3(1.0f));
}
