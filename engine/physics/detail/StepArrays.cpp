#include "engine/physics/detail/StepArrays.h"

#include <memory>
#include <vector>

namespace PhysicsDetail {

void PresizeStepArrays(btDiscreteDynamicsWorld& world, int bodies) {
    // Boxes resting on each other's faces touch at four points each.
    btBoxShape box(btVector3(btScalar(0.5), btScalar(0.5), btScalar(0.5)));
    std::vector<std::unique_ptr<btRigidBody>> row;
    row.reserve(static_cast<std::size_t>(bodies));
    for (int i = 0; i < bodies; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, btVector3(btScalar(0.1), btScalar(0.1), btScalar(0.1)));
        info.m_startWorldTransform.setOrigin(btVector3(btScalar(0.98) * static_cast<btScalar>(i), 0, 0));
        row.push_back(std::make_unique<btRigidBody>(info));
        row.back()->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(row.back().get());
    }
    // How well the solver settles them does not matter, only that it sets them all up.
    btContactSolverInfo& solver = world.getSolverInfo();
    const int iterations = solver.m_numIterations;
    solver.m_numIterations = 1;
    const btScalar step = btScalar(1) / btScalar(60);
    world.stepSimulation(step, 0, step);
    solver.m_numIterations = iterations;
    for (const auto& body : row) world.removeRigidBody(body.get());
}

}  // namespace PhysicsDetail
