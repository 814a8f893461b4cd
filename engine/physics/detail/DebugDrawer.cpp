/*
 * Passes Bullet's lines on to the sink with vectors and colours converted, and sends its warnings
 * to the engine's error log.
 */
#include "engine/physics/detail/DebugDrawer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/detail/Convert.h"

namespace PhysicsDetail {

void DebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
    if (sink_) sink_(ToVec3(from), ToVec3(to), Color(color.x(), color.y(), color.z()));
}

void DebugDrawer::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar /*distance*/,
                                   int /*lifeTime*/, const btVector3& color) {
    drawLine(point, point + normal * btScalar(0.2), color);
}

void DebugDrawer::reportErrorWarning(const char* warning) { Log::Error(std::string("physics: ") + warning); }

}  // namespace PhysicsDetail
