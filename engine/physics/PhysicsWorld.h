#pragma once
// The physics of one engine, over Bullet: rigid bodies, colliders, triggers, layers and queries.
// It steps once per fixed step (0.02 s) after every FixedUpdate, then delivers the trigger and
// collision callbacks of that step. Nothing steps while the time scale is 0.
//
// Stepping is single-threaded with one fixed substep, so the same inputs give the same results.
// Queries see bodies and colliders as the last step, a body teleport or a collider change left
// them; a static collider moved through its Transform is picked up at the next step.
// Bullet's contact callbacks are process-wide; the world that last stepped owns them.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/EngineSystem.h"

class Engine;
class Collider;
class RigidBody;
namespace PhysicsDetail {
class WorldImpl;
}

class PhysicsWorld final : public EngineSystem {
public:
    static constexpr int LayerCount = 32;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    // Every layer but "Ignore Raycast".
    static constexpr std::uint32_t DefaultRaycastLayers = AllLayers & ~(1u << IgnoreRaycastLayer);
    static constexpr float Unlimited = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, created and installed into the engine on first use.
    static PhysicsWorld& Get();
    // The given engine's world, created and installed on first use.
    static PhysicsWorld& For(Engine& engine);
    // The current engine's world, or nullptr when there is none yet (creates nothing).
    static PhysicsWorld* TryGet();

    void FixedStep(float dt) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 gravity);

    // The 32 × 32 layer matrix, all pairs on by default; symmetric. Takes effect at once.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    // The first collider along the ray within maxDistance. A direction need not be unit length.
    // Distances beyond 100 km are clamped to it.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = Unlimited,
                                      std::uint32_t layerMask = DefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    // The first collider a sphere of `radius` meets when swept from origin along direction.
    // A collider the sphere already overlaps at the origin is reported at distance 0, with the
    // sphere's centre as the point and the reversed direction as the normal.
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = Unlimited,
                                         std::uint32_t layerMask = DefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide) const;
    // Colliders overlapping the sphere, each once, into `results` (cleared first). Returns the count.
    int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                      std::uint32_t layerMask = DefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Collide) const;

    // Collider wireframes for the renderer: DebugDraw() sends every line to the sink. Off (no
    // sink) by default.
    using DebugDrawSink = std::function<void(Vec3 from, Vec3 to, Color color)>;
    void SetDebugDrawSink(DebugDrawSink sink);
    void DebugDraw();

    Engine& engine() const { return engine_; }
    long long stepCount() const { return stepCount_; }

    // Heap blocks Bullet itself has requested in this process (it allocates outside operator new).
    static std::uint64_t BulletAllocationCount();

private:
    friend class Collider;
    friend class RigidBody;
    PhysicsDetail::WorldImpl& impl() { return *impl_; }

    Engine& engine_;
    std::unique_ptr<PhysicsDetail::WorldImpl> impl_;
    long long stepCount_ = 0;
};
