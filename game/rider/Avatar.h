#pragma once
// The rider, one class for the player's rider and the bots. Whoever drives it only presses and
// releases (InputDown, InputUp); floor contact, painting, tilting to the surface, thrust, drag,
// sparks, the umbrella, animation and the end of the finish slide are its own per-frame work.
//
// A rider is two objects: the visual root carrying this component (model, board, umbrella,
// labels, effects) and the physics object (rigid body, collider, AvatarCollider), a child in the
// template that is detached at Start and from then on moves under physics alone; the visual root
// copies its position every frame.
//
// Fields keep the order the scene stores them in. What the scene sets is public; the run-time
// state is private.
#include <cstdint>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/paint/TubePainter.h"

class Animator;
class AvatarCollider;
class Board;
class Image;
class Material;
class MeshRenderer;
class ParticleSystem;
class RigidBody;
class Text;
class Transform;
class Umbrella;
struct Collision;

class Avatar final : public Component {
public:
    using d_OnCrossedFinishLine = Event<Avatar*>;
    using d_OnFinishedRaceSlide = Event<Avatar*>;

    int DepthIdex = 0;  // lane index: the rider's own lane lies at z = 2 × DepthIdex
    bool isPlayer = false;
    Ref<Animator> animator;  // "SpeedT", "Grounded", "UmbrellaUp"; state "Celebrate"
    std::uint32_t floorLayerMask = 512;  // layer 9
    Transform* physicsTransform = nullptr;
    float maxSpeed = 25.0f;   // units per second up to which holding pushes
    float jumpSpeed = 10.0f;  // units per second added upward by a jump
    float windForce = 1000.0f;
    Ref<Text> positionText;
    Ref<Text> youText;  // may be absent
    Ref<Image> powerMeter;
    Ref<Image> skullImage;
    Ref<ParticleSystem> powerParticle;
    Ref<ParticleSystem> bleedParticle;
    Ref<MeshRenderer> skinRenderer;
    Ref<Board> board;
    Ref<Umbrella> umbrella;
    Transform* pelvis = nullptr;

private:
    Ref<RigidBody> body;
    Ref<AvatarCollider> avatarCol;
    Vec3 startingPelvisRotation{0.0f};
    Vec3 startingPelvisLocalPosition{0.0f};
    Vec3 previousPaintPosition{0.0f};
    Color colorToPaint = Color::White();

public:
    float timeToTriggerPower = 3.0f;  // seconds of meter that start a power-up
    float powerTimePercoin = 0.601f;  // seconds of meter per coin

private:
    float powerTime = 0.0f;

public:
    float powerUpInitialBoost = 30.0f;

private:
    bool isPoweredUp = false;
    RoutineHandle powerCoroutine;
    bool isInputDown = false;
    bool canJump = false;
    bool touchingFloor = false;
    float extraForceMultiplier = 1.0f;
    float extraForceDecayFactor = 2.5f;  // per second
    float timeSinceLastJump = 0.0f;
    float rotationLockTime = 0.0f;  // the lock is on while this is ≥ 0
    float timeSinceLastFloorContact = 0.0f;
    float grindParticleTimer = 0.0f;
    bool finishedRace_ = false;
    bool finishedRaceSlide_ = false;
    bool knockedOut_ = false;
    int racePosition_ = 0;
    float extraSlideDistance_ = 0.0f;
    Vec3 upTargetOverride_{0.0f};
    int paintScore_ = 0;
    TubePainter::Stroke lastStroke_;
    std::int64_t raceStartedTime = 0;  // wall-clock ticks; 0 is the earliest date
    std::int64_t raceEndedTime = 0;

public:
    d_OnCrossedFinishLine OnCrossedFinishLine;
    d_OnFinishedRaceSlide OnFinishedRaceSlide;

    bool FinishedRace() const { return finishedRace_; }
    bool FinishedRaceSlide() const { return finishedRaceSlide_; }
    bool KnockedOut() const { return knockedOut_; }
    int RacePosition() const { return racePosition_; }
    // Written every frame by the rider's pillow once it has finished.
    float ExtraSlideDistance() const { return extraSlideDistance_; }
    void SetExtraSlideDistance(float distance) { extraSlideDistance_ = distance; }
    // The up steered toward in the air while the rotation lock is on (turbo pads set it).
    Vec3 UpTargetOverride() const { return upTargetOverride_; }
    void SetUpTargetOverride(Vec3 up) { upTargetOverride_ = up; }
    int PaintScore() const { return paintScore_; }
    // Whether this frame's floor cast hit the floor.
    bool TouchingFloor() const { return touchingFloor; }

    // The rigid body's speed right now.
    float Speed() const;
    float MaxSpeed() const { return maxSpeed; }
    Color PaintColor() const { return colorToPaint; }
    // The skin renderer's own material instance, shared by the board, umbrella and effects.
    std::shared_ptr<Material> SkinMaterial() const;

    // Movement (AvatarMovement.cpp; the per-frame step is in Avatar.cpp).
    void InputDown();
    void InputUp();
    // An impulse (divided by mass), or with setSpeed a velocity change, plus a forward spin.
    void SpeedBoost(Vec3 speed, bool setSpeed = false);
    void LockRotation(float time);
    // Moves the rider sideways into or out of a split of the track.
    void JumpZ(float newZ, float minY);
    // Sets the rider down at `position`, sliding with `velocity`, turned to the floor's `up`:
    // for a rider that left the track. Its paint stroke starts afresh there.
    void PutBack(Vec3 position, Vec3 velocity, Vec3 up);

    // Power-up, knock-out and race bookkeeping (AvatarPower.cpp, AvatarRace.cpp).
    void OnCoinPickedUp();
    void KnockOut(Vec3 relativeSpeed);
    void OnRaceStarted();
    void OnFinishLineCrossed();
    // Wall-clock seconds from the start stamp to the finish stamp.
    double GetTotalRaceDuration() const;
    // Ignored once the rider has finished.
    void SetRacePosition(int position);
    void SetColor(Color color);

protected:
    void Start() override;
    void Update() override;

private:
    friend struct AvatarProbe;

    void MoveUmbrella(bool up);
    void Land();
    // First and second place hop and spin when they come to rest.
    void Celebrate();
    void FollowKnockedOut(float dt);

    void UpdatePowerMeter();
    void ActivatePower();
    Routine IActivatePower();
    void OnAvatarCollisionEnter(SceneObject& gmo, const Collision& collision);
};
