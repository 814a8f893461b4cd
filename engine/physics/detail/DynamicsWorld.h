#pragma once
// Bullet's discrete world with two of its per-step passes cut to what this engine uses of them.
//
// Bodies here never carry Bullet's own damping (drag is applied after the step) nor its
// continuous detection (the world clamps fast motion itself), yet Bullet pays for both on every
// body every step: two powers of one to the step's length, and a predicted pose only to find
// nothing to sweep. Those are left out while no body asks for them, and a sphere's predicted pose
// (read only for its broadphase box) skips the turn; the arithmetic of the step is the same
// either way. The solver makes fewer passes than Bullet's default. A body leaves the list of
// moving bodies by its stored place rather than by Bullet's search of the list, with the same swap.
#include <btBulletDynamicsCommon.h>

namespace PhysicsDetail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    static constexpr int kSolverIterations = 6;

    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config);

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;

private:
    // Notes the place Bullet gave a body it just listed among the moving ones.
    void NotePlace(btRigidBody* body);
};

}  // namespace PhysicsDetail
