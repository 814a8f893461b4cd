/*
 * While the button is held, paints from the pointer's previous position to its present one; the
 * position is tracked with the button up too.
 */
#include "game/paint/PaintTest.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/paint/TubePainter.h"

Vec3 PaintTest::GetWolrdPos() const {
    if (!cam) return previousPosition;
    const Vec2 pointer = Input::MousePosition();
    // The third value is the camera's distance to the plane z = 0: 10 for a camera at z = -10.
    return cam->ScreenToWorldPoint(Vec3(pointer.x, pointer.y, -cam->transform().position().z));
}

void PaintTest::Update() {
    const Vec3 w = GetWolrdPos();
    if (Input::GetMouseButton()) {
        Log::Info("i'm tired");
        if (tubeTopaint) tubeTopaint->Paint(previousPosition, w, Color(1, 0, 0, 1));
    }
    previousPosition = w;
}
