#include "engine/physics/detail/DynamicsWorld.h"

namespace PhysicsDetail {
namespace {

// Bodies are built without Bullet's extra damping of slow motion, which has no getter.
bool Damped(const btRigidBody& body) { return body.getLinearDamping() != 0 || body.getAngularDamping() != 0; }

// The predicted pose only gives the body's broadphase box its reach over the step (nothing sweeps
// here); a sphere's box does not turn with it, so its predicted turn, most of the prediction's
// cost, is left out.
bool BoxIgnoresTurn(const btRigidBody& body) {
    return body.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE && body.getCcdSquareMotionThreshold() == 0;
}

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Riders slide on one or two contacts, which the solver settles in a pass or two; six passes
    // still rest a stack of four crates within a few millimetres where Bullet's ten do within
    // one, and the passes were most of the solver's cost.
    getSolverInfo().m_numIterations = kSolverIterations;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        if (Damped(*body)) body->applyDamping(timeStep);
        if (BoxIgnoresTurn(*body)) {
            // Where Bullet's prediction puts it, with the rotation it has now.
            btTransform& predicted = body->getInterpolationWorldTransform();
            predicted.setBasis(body->getWorldTransform().getBasis());
            predicted.setOrigin(body->getWorldTransform().getOrigin() + body->getLinearVelocity() * timeStep);
        } else {
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
            return;
        }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

}  // namespace PhysicsDetail
