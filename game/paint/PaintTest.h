#pragma once
// Debug tool: paints a tube red under the pointer while it is held.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Camera;
class TubePainter;

class PaintTest final : public Component {
public:
    Ref<Camera> cam;
    Ref<TubePainter> tubeTopaint;
    Vec3 previousPosition{0.0f};

protected:
    void Update() override;

private:
    // The pointer on the plane z = 0, for a camera looking along +z from negative z.
    Vec3 GetWolrdPos() const;
};
