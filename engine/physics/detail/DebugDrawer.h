/*
 * Adapts Bullet's debug callbacks to one stored function: lines and contacts reach it through
 * drawLine, and text is dropped.
 */
#pragma once
// Sends Bullet's debug lines (collider wireframes, contacts) to the renderer's sink.
#include <LinearMath/btIDebugDraw.h>

#include "engine/physics/PhysicsWorld.h"

namespace PhysicsDetail {

class DebugDrawer final : public btIDebugDraw {
public:
    // An empty sink turns drawing off, since drawLine tests it before calling.
    void SetSink(PhysicsWorld::DebugDrawSink sink) { sink_ = std::move(sink); }
    bool HasSink() const { return static_cast<bool>(sink_); }

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char* warning) override;
    void draw3dText(const btVector3& /*location*/, const char* /*text*/) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    PhysicsWorld::DebugDrawSink sink_;
    // Bullet asks for these flags through getDebugMode to decide what to draw; setDebugMode
    // replaces the whole set.
    int mode_ = DBG_DrawWireframe | DBG_DrawContactPoints;
};

}  // namespace PhysicsDetail
