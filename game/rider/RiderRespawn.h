#pragma once
// Brings a rider that has left the track back onto it. A rider thrown over a rim or past a
// landing would otherwise fall for ever and its race would never end. It counts as gone once it
// sinks below the fog, or once it has been in the air a while with its own lane overhead (it
// fell under the track). It then reappears on the track a little past where it last touched
// the floor, in its lane, sliding along the track, with a burst of its colour and a pop.
//
// Sits on the rider's visual root beside its Avatar. Knocked-out riders are left alone, and so
// are riders that have come to rest after the finish.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Avatar;
class Fog;
class ParticleSystem;

class RiderRespawn final : public Component {
public:
    Ref<Avatar> avatar;
    Ref<Fog> fog;                       // may be absent: then only the overhead check counts
    Ref<ParticleSystem> respawnEffect;  // may be absent
    std::uint32_t floorLayerMask = 512;  // layer 9
    float underTrackDelay = 0.5f;   // seconds in the air before the lane overhead counts
    float overheadReach = 60.0f;    // how far above the rider the lane is looked for
    float aheadOfContact = 2.0f;    // where the search starts, past the last floor contact
    float searchLength = 60.0f;     // how far along the track a floor is looked for
    float searchStep = 1.0f;
    float minSpeed = 10.0f;         // the slide it is given, from its speed at the last contact
    float rideHeight = 0.35f;       // above the floor, just clear of it

    int RespawnCount() const { return respawnCount_; }
    // Where the rider was last put back.
    Vec3 LastRespawnPosition() const { return lastRespawnPosition_; }

    // Puts the rider back now, whatever it is doing. Returns false when no floor was found near
    // its last floor contact (it then stays where it is).
    bool Respawn();

protected:
    void Update() override;

private:
    bool LeftTheTrack(Vec3 at) const;
    // The floor point and normal of the lane at `x`, seen from above.
    bool FloorAt(float x, float z, float fromY, Vec3& point, Vec3& normal, Vec3& forward) const;

    Vec3 previousPosition_{0.0f};
    bool hasContact_ = false;
    Vec3 lastContact_{0.0f};
    float contactSpeed_ = 0.0f;
    float airTime_ = 0.0f;
    int respawnCount_ = 0;
    Vec3 lastRespawnPosition_{0.0f};
};
