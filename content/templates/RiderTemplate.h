#pragma once
// The rider's object template, one builder for the player's rider and the bots.
//
// "Rider" (the visual root): Avatar and Animator, with
//   "Model"/"Pelvis" (the pelvis bone) with the skin renderer "Body" and the "Torso" with its arms,
//   "Board" (Board, with "GrindSparks"), "UmbrellaMount"/"Umbrella" (Umbrella and Rotator, with
//   "BlowEffect" beside it), "Labels" (the position label, "YOU" for the player, the power meter
//   and the skull), "PowerEffect", "BleedEffect", and RiderRespawn with its "RespawnEffect";
//   "Physics" on layer kRiderLayer: rigid body (mass 2, continuous collision, rotation frozen),
//   a sphere collider with a frictionless material, and AvatarCollider. Avatar detaches it at
//   Start, so until then the tree is one piece.
// The Animator drives a small pose controller: crouch with "SpeedT", tuck in the air, arms and
// umbrella up with "UmbrellaUp", and a wave in the "Celebrate" state.
#include "engine/scene/Template.h"

class Avatar;
class SceneObject;

namespace RiderTemplate {

inline constexpr const char* kPlayerRider = "PlayerRider";
inline constexpr const char* kBotRider = "BotRider";
inline constexpr int kRiderLayer = 8;
inline constexpr float kColliderRadius = 0.3f;

Avatar& Build(SceneObject& root, bool isPlayer);
Template Player();
Template Bot();
// Registers both templates in TemplateRegistry, replacing any of the same names.
void RegisterAll();

}  // namespace RiderTemplate
