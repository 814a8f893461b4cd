#pragma once
// Bullet's contact hooks are process-wide: the contact-added callback (materials and inner-edge
// smoothing) and the compound child filters (layers per collider inside a body). A world claims
// them before it steps; the last world to go away releases them.
namespace PhysicsDetail::ContactCallbacks {

void Claim();
void Release();

}  // namespace PhysicsDetail::ContactCallbacks
