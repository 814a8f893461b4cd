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

// A body's place in the list of moving bodies, in a user slot Bullet itself never reads.
void DynamicsWorld::NotePlace(btRigidBody* body) {
    const int last = m_nonStaticRigidBodies.size() - 1;
    body->setUserIndex3(last >= 0 && m_nonStaticRigidBodies[last] == body ? last : -1);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    body->setUserIndex3(-1);
    btDiscreteDynamicsWorld::addRigidBody(body);
    NotePlace(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    body->setUserIndex3(-1);
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NotePlace(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int at = body->getUserIndex3();
    if (at < 0 || at >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[at] != body) {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        return;
    }
    // Bullet's own removal: the last body takes the leaver's place.
    const int last = m_nonStaticRigidBodies.size() - 1;
    m_nonStaticRigidBodies.swap(at, last);
    m_nonStaticRigidBodies.pop_back();
    if (at < last) m_nonStaticRigidBodies[at]->setUserIndex3(at);
    body->setUserIndex3(-1);
    btCollisionWorld::removeCollisionObject(body);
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
