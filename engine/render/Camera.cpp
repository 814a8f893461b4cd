/*
 * Builds the view and projection matrices from the object's transform and the camera's settings,
 * and converts points between world, viewport and screen space. World to screen goes through both
 * matrices in a CameraView; the way back needs no inverse projection, as it scales the view's half
 * extents at the wanted distance and applies the camera's world matrix. Both directions start from
 * PixelSize(), which also gives the aspect unless an override is set. Drawing is left to the
 * current render backend.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Input.h"
#include "engine/render/ObjectPressRouter.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Engine.h"

namespace {
// Keeps a point exactly in the camera plane from dividing by zero.
float NonZero(float w) { return std::abs(w) < 1e-12f ? (w < 0.0f ? -1e-12f : 1e-12f) : w; }
}  // namespace

void Camera::Awake() { ObjectPressRouter::Install(sceneObject().engine()); }

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    Camera* fallback = nullptr;
    for (SceneObject* object : engine->objects()) {
        if (!object || object->IsBeingDestroyed() || !object->activeInHierarchy()) continue;
        Camera* camera = object->GetComponent<Camera>();
        if (!camera || !camera->enabled()) continue;
        // A flagged camera ends the search at once, while an unflagged one is only remembered, so
        // a flagged camera later in the list still wins over it.
        if (camera->isMainCamera) return camera;
        if (!fallback) fallback = camera;
    }
    return fallback;
}

Vec2 Camera::PixelSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    const Vec2 screen = Input::Current().ScreenSize();
    // At least 1 on each axis, so a screen size of 0 does not become a zero divisor in
    // ScreenToViewportPoint().
    return {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
}

float Camera::aspect() const { return AspectFor(PixelSize()); }

float Camera::AspectFor(Vec2 pixelSize) const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    return pixelSize.y > 0.0f ? pixelSize.x / pixelSize.y : 1.0f;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    if (orthographic) {
        const float h = orthographicSize;
        // With orthographicSize 5 and aspect 2 the box spans -10 to 10 across and -5 to 5 up.
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect, nearClipPlane, farClipPlane);
}

float Camera::HalfHeightAt(float distance) const {
    // At 60 degrees and distance 10 this is 10·tan(30°), about 5.77; the orthographic height
    // ignores the distance.
    return orthographic ? orthographicSize : distance * std::tan(fieldOfView * Math::Deg2Rad * 0.5f);
}

Mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

Mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

CameraView Camera::View() const {
    const Vec2 size = PixelSize();
    return {worldToCameraMatrix(), ProjectionMatrix(AspectFor(size)), size};
}

Vec3 CameraView::WorldToViewportPoint(Vec3 world) const {
    const Vec4 view = worldToCamera * Vec4(world, 1.0f);
    const Vec4 clip = projection * view;
    const float w = NonZero(clip.w);
    // Dividing by w gives -1..1 across the view, which is moved to 0..1, so 0.5 becomes 0.75. The
    // z returned is the camera-space distance, not clip depth, which is why it turns negative
    // behind the camera.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 CameraView::WorldToScreenPoint(Vec3 world) const {
    const Vec3 viewport = WorldToViewportPoint(world);
    return {viewport.x * pixelSize.x, viewport.y * pixelSize.y, viewport.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const { return View().WorldToViewportPoint(world); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return View().WorldToScreenPoint(world); }

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    const Vec2 size = PixelSize();
    return {screen.x / size.x, screen.y / size.y, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    const Vec2 size = PixelSize();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    // At distance z the view is 2·z·tan(fov/2) high (perspective) and aspect times as wide.
    const float halfHeight = HalfHeightAt(viewport.z);
    const float halfWidth = halfHeight * aspect();
    // The viewport's 0..1 becomes -1..1 around the centre: x = 0.75 gives 0.5, half way from the
    // centre to the right edge.
    const Vec3 local((viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, viewport.z);
    return Vec3(cameraToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Vec3 nearPoint = ViewportToWorldPoint(Vec3(viewport, nearClipPlane));
    // A second point one unit deeper at the same viewport position gives the direction. In
    // perspective the offset from the axis grows with depth, so the ray slants; in orthographic it
    // stays equal and the ray runs parallel to forward.
    const Vec3 farPoint = ViewportToWorldPoint(Vec3(viewport, nearClipPlane + 1.0f));
    return {nearPoint, Math::SafeNormalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    // The depth of 0 is only a filler: x and y alone are passed on, and ViewportPointToRay() picks
    // its own depths.
    const Vec3 viewport = ScreenToViewportPoint(Vec3(screen, 0.0f));
    return ViewportPointToRay(Vec2(viewport));
}

void Camera::Render() {
    if (RenderBackend* backend = RenderBackend::Current()) backend->RenderCamera(*this);
}
