#include "engine/core/Clock.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "game/rider/Board.h"
#include "game/rider/Umbrella.h"

void Avatar::OnRaceStarted() {
    raceStartedTime = Clock::UtcNowTicks();
    // Settled at the start a rider may sleep; racing, it is simulated every step.
    if (body) {
        body->SetCanSleep(false);
        body->WakeUp();
    }
}

// Does not check for an earlier crossing: a second call stamps again and raises again.
void Avatar::OnFinishLineCrossed() {
    finishedRace_ = true;
    raceEndedTime = Clock::UtcNowTicks();
    // From now on the floor's friction and the pillows' bounce win, so the rider slows and bounces.
    if (avatarCol && avatarCol->col) {
        Collider& collider = *avatarCol->col;
        PhysicsMaterial material = collider.material();
        material.bounceCombine = PhysicsCombine::Maximum;
        material.frictionCombine = PhysicsCombine::Maximum;
        collider.SetMaterial(material);
    }
    if (board) board->sceneObject().SetActive(false);
    if (umbrella) umbrella->Show(false);
    if (OnCrossedFinishLine.HasSubscribers()) OnCrossedFinishLine.Invoke(this);
}

double Avatar::GetTotalRaceDuration() const { return Clock::SecondsBetween(raceStartedTime, raceEndedTime); }

void Avatar::SetRacePosition(int position) {
    if (finishedRace_) return;  // the place is final at the finish line
    // A place gained by the player during the race (the first ranking only sets the places).
    if (isPlayer && racePosition_ > 0 && position < racePosition_ && raceStartedTime != 0) AudioManager::PlayOvertake();
    racePosition_ = position;
    positionText->SetText(GameManager::GetPositionString(position));
}

void Avatar::SetColor(Color color) {
    colorToPaint = color;
    const std::shared_ptr<Material> skin = SkinMaterial();
    skin->color = color;
    board->SetMaterial(skin);
    umbrella->SetMaterial(skin);
    if (youText) youText->color = color;
    for (ParticleSystem* effect : bleedParticle->sceneObject().GetComponentsInChildren<ParticleSystem>(true))
        effect->material = skin;
    for (MeshRenderer* renderer : bleedParticle->sceneObject().GetComponentsInChildren<MeshRenderer>(true))
        renderer->SetSharedMaterial(skin);
}

void Avatar::Celebrate() {
    Transform& visual = transform();
    Tweens::Jump(visual, visual.position(), 2.5f, 1, 0.8f).SetEase(Ease::InOutQuad);
    Tweens::Rotate(visual, Vec3(0.0f, 450.0f, 0.0f), 0.8f, RotateMode::FastBeyond360);
    animator->Play("Celebrate");
}
