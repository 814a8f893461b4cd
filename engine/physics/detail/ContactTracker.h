#pragma once
// Turns Bullet's contact manifolds into per-collider-pair trigger and collision events.
//
// Every step the manifolds are read into touching collider pairs, merged with last step's pairs
// (both sorted by the colliders' registration keys, so the order is the same on every run):
// a new pair enters, a kept pair stays, a missing one exits. Bullet's contacts between bodies
// sliding side by side come and go, so a solid pair begins only when the shapes really touch,
// stays while they are near, and survives a few steps without contact before it exits;
// triggers exit at once. Events are copied before delivery, so
// callbacks may destroy, deactivate or disable anything.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/ContactPoint.h"

class btCollisionDispatcher;

namespace PhysicsDetail {

class ColliderImpl;

class ContactTracker {
public:
    ContactTracker();

    void Collect(btCollisionDispatcher& dispatcher, long long step, float dt);
    void Deliver();
    // Drops the pairs of a collider that left, without exit calls.
    void Forget(const ColliderImpl& c);
    void Clear();

private:
    static constexpr int kMaxPoints = 8;

    struct RawPoint {
        std::uint64_t key;
        std::uint32_t order;
        ColliderImpl* a;
        ColliderImpl* b;
        ContactPoint point;  // as seen from a
    };
    struct Pair {
        std::uint64_t key = 0;
        ColliderImpl* a = nullptr;  // lower key
        ColliderImpl* b = nullptr;
        ObjectId aId, bId;
        long long lastSeen = 0;
        bool trigger = false;
        bool touching = false;  // false while a solid pair is only near: no calls yet
        Vec3 relativeVelocity{0.0f};  // b − a
        float closest = 0.0f;  // smallest separation this step
        int count = 0;
        std::array<ContactPoint, kMaxPoints> points{};  // as seen from a
    };
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    struct Event {
        Kind kind;
        Pair pair;
    };

    std::size_t TakeRun(std::size_t begin, Pair& pair) const;
    void Send(const Event& e, bool fromA);
    bool StillValid(const Pair& p) const;

    std::vector<RawPoint> raw_;
    std::vector<Pair> pairs_;
    std::vector<Pair> next_;
    std::vector<Event> events_;
    std::vector<ContactPoint> flipped_;
};

}  // namespace PhysicsDetail
