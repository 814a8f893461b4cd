#pragma once
// A perspective (or, when asked, orthographic) camera at its object's transform, looking along local +z with local +y up
// (left-handed, like the world). Camera space keeps that handedness: +z is the distance in
// front of the camera, and ProjectionMatrix() maps [near, far] onto clip depth [-1, 1].
// Viewport coordinates run 0..1 from the bottom-left of the view; screen coordinates are pixels
// from the bottom-left, of the target texture when one is set, else of Input's screen size.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

// A camera's matrices and screen size at one moment: what WorldToScreenPoint works from, built
// once so a frame that places many points on the screen does not invert the camera's matrix and
// rebuild its projection for each.
struct CameraView {
    Mat4 worldToCamera{1.0f};
    Mat4 projection{1.0f};
    Vec2 pixelSize{1.0f};

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

enum class CameraClearFlags {
    Skybox,      // the scene's sky gradient (RenderSettings); backgroundColor without settings
    SolidColor,  // backgroundColor
    Depth,       // keep the colour, clear depth only
};

// Accepted for cameras that ask for a depth texture; the forward renderer has its depth anyway.
enum class DepthTextureMode { None, Depth };

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // Parallel projection: the view is 2 × orthographicSize world units high at every distance.
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // Candidates for main(); a camera that only renders into a texture would clear this.
    bool isMainCamera = true;
    std::shared_ptr<RenderTexture> targetTexture;
    // Renderers marked clearsView are not drawn nearer than this to the eye, nor (in perspective)
    // less deep than this in front of it (0: everywhere),
    // nor, while hasFocus, where they cut the line from the eye to `focus` short of the last
    // focusClearance units before it, widened by focusRadius: what the camera follows stays in
    // sight.
    float nearFieldDistance = 0.0f;
    bool hasFocus = false;
    Vec3 focus{0.0f};
    float focusRadius = 0.5f;
    float focusClearance = 1.5f;
    // And not where they lie wholly in this top fraction of the view (the HUD's band): 0 none.
    float clearTopBand = 0.0f;

    // The first active and enabled camera marked isMainCamera in the current engine; failing
    // that the first active and enabled camera; nullptr when there is none.
    static Camera* main();

    // Width / height of the pixel size unless set; ResetAspect goes back to following it.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0.0f; }
    Vec2 PixelSize() const;
    int pixelWidth() const { return static_cast<int>(PixelSize().x); }
    int pixelHeight() const { return static_cast<int>(PixelSize().y); }

    Mat4 ProjectionMatrix() const { return ProjectionMatrix(aspect()); }
    // Half the view's height in world units at `distance` in front of the camera.
    float HalfHeightAt(float distance) const;
    // For a frame of another size than PixelSize() (a renderer's own frame): the set aspect
    // still wins over the frame's.
    Mat4 ProjectionMatrix(float aspect) const;
    float AspectFor(Vec2 pixelSize) const;
    // World → camera space (rotation and position only; the object's scale is ignored).
    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;

    // The matrices and screen size as they are now; valid until the camera moves or changes.
    CameraView View() const;

    // x, y in viewport/screen units; z the distance along the camera's forward (negative behind).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    // z of the argument is the distance along the camera's forward.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane through the screen point, direction normalised.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    // Renders this camera once into targetTexture (or the backend's frame). Headless: no-op.
    void Render();

protected:
    // Presses on the scene's objects go through the main camera's view.
    void Awake() override;

private:
    float aspectOverride_ = 0.0f;
};
