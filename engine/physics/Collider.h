#pragma once
// Base of every collider. A collider belongs to the nearest enabled RigidBody on its object or
// above it (as part of that body's shape, at its offset from the body), or is static when there
// is none. The object's layer is the collider's layer. A collider leaves the world while it is
// disabled or its object inactive, and comes back when enabled again; a collider that leaves
// ends its contacts without exit callbacks.
#include <memory>

#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"

class RigidBody;
namespace PhysicsDetail {
struct ShapeBuild;
class ColliderImpl;
class WorldImpl;
}  // namespace PhysicsDetail

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter/Exit) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& material) { material_ = material; }

    // The body this collider moves with, or nullptr when it is static or out of the world.
    RigidBody* attachedRigidbody() const;
    // True while the collider takes part in the simulation.
    bool isInWorld() const;
    // World-space box around the collider as placed by its transform.
    Bounds bounds() const;

protected:
    Collider();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLayerChanged() override;

    // Subclasses call this after a change to their size or centre.
    void ShapeChanged();

private:
    friend class PhysicsDetail::ColliderImpl;
    friend class PhysicsDetail::WorldImpl;

    // Describes the shape at the given lossy scale; leaves out.shape empty when there is nothing
    // to collide with (an empty mesh).
    virtual void BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const = 0;
    // Brings an already built shape to a new scale in place, with no new shape (a box whose
    // object is being stretched every step); false when the subclass cannot.
    virtual bool RescaleShape(PhysicsDetail::ShapeBuild& /*build*/, Vec3 /*scale*/) const { return false; }
    // Triangle meshes cannot move with a body.
    virtual bool CanJoinBody() const { return true; }

    std::unique_ptr<PhysicsDetail::ColliderImpl> impl_;
    PhysicsMaterial material_;
    bool isTrigger_ = false;
};
