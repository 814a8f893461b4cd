#pragma once
// A subsystem the engine steps and tells about object lifetimes (the physics world is one).
class SceneObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // One fixed step of `dt` seconds: simulate, then deliver callbacks.
    virtual void FixedStep(float /*dt*/) {}
};
