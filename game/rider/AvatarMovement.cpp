#include "engine/physics/RigidBody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/flow/AudioManager.h"
#include "game/rider/Avatar.h"

void Avatar::InputDown() {
    isInputDown = true;
    MoveUmbrella(false);
}

void Avatar::InputUp() {
    isInputDown = false;
    if (canJump) {
        canJump = false;
        Vec3 v = body->velocity();
        v.y += jumpSpeed;  // on top of whatever the rider is doing already
        body->SetVelocity(v);
        timeSinceLastJump = 0.0f;
        if (isPlayer) {
            Haptics::Instance().Pulse(HapticPulse::Light);
            AudioManager::PlayJump();
        }
    }
    MoveUmbrella(true);
}

// Lowered while the input is held, raised when it is released.
void Avatar::MoveUmbrella(bool up) { animator->SetBool("UmbrellaUp", up); }

void Avatar::Land() {
    Tweens::Kill(*pelvis);
    Tweens::LocalMove(*pelvis, startingPelvisLocalPosition, 0.2f);
    Tweens::LocalRotate(*pelvis, startingPelvisRotation, 0.3f);
    if (isPlayer) {
        Haptics::Instance().Pulse(HapticPulse::Medium);
        AudioManager::PlayLanding();
    }
}

void Avatar::SpeedBoost(Vec3 speed, bool setSpeed) {
    body->AddTorque(Vec3(0.0f, 0.0f, -50.0f * glm::length(speed)), ForceMode::Impulse);
    body->AddForce(speed, setSpeed ? ForceMode::VelocityChange : ForceMode::Impulse);
}

void Avatar::LockRotation(float time) { rotationLockTime = time; }

void Avatar::JumpZ(float newZ, float minY) {
    Vec3 v = body->velocity();
    if (v.x < 0.0f) {
        v.x = -v.x;  // head down the track again
        body->SetVelocity(v);
    }
    // Moved directly, not through forces; the tween dies with the physics object.
    Transform* moved = physicsTransform;
    Tweens::MoveZ(*moved, newZ, 0.2f).OnComplete([moved, newZ, minY] {
        const Vec3 p = moved->position();
        const float y = p.y < minY ? minY + 0.5f : p.y;
        moved->SetPosition(Vec3(p.x, y, newZ));
    });
}
