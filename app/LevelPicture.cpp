#include "app/LevelPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "content/meshes/Primitives.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/OffscreenRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/race/FinishLineTrigger.h"
#include "game/race/LevelManager.h"

namespace LevelPicture {

namespace {

constexpr int kMaxBuildFrames = 60 * 120;
constexpr int kSettleFrames = 10;  // coin rows land a few frames after their piece
constexpr int kPictureWidth = 3000;
constexpr float kMargin = 1.04f;
constexpr float kPad = 4.0f;  // world units above and below the track
constexpr float kFinishAreaShown = 45.0f;  // world units past the finish line
constexpr float kCameraDistance = 200.0f;  // on the right-hand side, in front of everything

// Sky surfaces (the horizon's haze) ring the whole world: in a side picture they are a wall.
bool IsSky(const SceneObject& o) {
    const MeshRenderer* renderer = o.GetComponent<MeshRenderer>();
    return renderer != nullptr && renderer->sharedMaterial() && renderer->sharedMaterial()->shader == ShaderKind::Sky;
}

// Everything drawn that belongs to the level, the fog plane and the sky aside.
Bounds LevelBounds(Engine& engine, float finishX) {
    Bounds all{Vec3(0.0f), Vec3(finishX, 0.0f, 6.0f)};
    for (SceneObject* o : engine.objects()) {
        if (o == nullptr || !o->activeInHierarchy() || o->name() == "Fog" || IsSky(*o)) continue;
        const MeshRenderer* renderer = o->GetComponent<MeshRenderer>();
        if (renderer == nullptr || !renderer->enabled() || !renderer->mesh) continue;
        const Bounds b = renderer->bounds();
        // Far scenery would shrink the track to a line; the track and what stands beside it count.
        if (b.max.x < -40.0f || b.min.x > finishX + 120.0f || b.size().x > 2.0f * (finishX + 160.0f)) continue;
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
    }
    // Past the multiplier segments the run-out is a long flat floor with nothing to read.
    all.max.x = std::min(all.max.x, finishX + kFinishAreaShown);
    return all;
}

// A flat-coloured bar across the whole picture's height, behind the track.
void AddMarker(float x, const Bounds& view, Color color, const char* name) {
    SceneObject& bar = SceneObject::Create(name);
    const float height = view.size().y * 2.0f;
    bar.transform().SetPosition(Vec3(x, view.center().y, view.max.z + 5.0f));
    MeshRenderer& renderer = bar.AddComponent<MeshRenderer>();
    renderer.mesh = MeshBuilder().Box(Vec3(0.8f, height, 0.1f), Color::White()).Build(name);
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->color = color;
    renderer.SetSharedMaterial(material);
}

}  // namespace

int Run(Engine& engine, const Options& options) {
    Clock::SetMode(Clock::Mode::Simulated);
    std::string error;
    // Straight to the main scene, which builds the current level: no splash, no consent panel.
    GameManager::SetLevelProgress(*options.levelPicture);
    engine.scenes().LoadScene("Main");
    const LevelManager* level = nullptr;
    int frame = 0;
    for (; frame < kMaxBuildFrames; ++frame) {
        engine.StepFrame(1.0f / 60.0f);
        level = LevelManager::Instance;
        if (level != nullptr && !engine.scenes().IsLoadPending() && level->levelLoader && level->levelLoader->IsBuilt())
            break;
    }
    if (frame == kMaxBuildFrames || level == nullptr || !level->finishLine) {
        std::fprintf(stderr, "tubeslide: level description %d was not built within %d s\n", *options.levelPicture,
                     kMaxBuildFrames / 60);
        return 1;
    }
    for (int i = 0; i < kSettleFrames; ++i) engine.StepFrame(1.0f / 60.0f);

    const float finishX = level->finishLine->transform().position().x;
    const Bounds view = LevelBounds(engine, finishX);
    // A designer reads shapes: no fog washing out the far end, no menus or labels over the track.
    if (RenderSettings* settings = RenderSettings::Current()) settings->look.fog = false;
    for (SceneObject* o : engine.objects())
        if (o != nullptr && (o->GetComponent<Canvas>() != nullptr || IsSky(*o))) o->SetActive(false);
    for (SceneObject* o : engine.objects())
        if (o != nullptr)
            if (Camera* other = o->GetComponent<Camera>()) other->isMainCamera = false;
    AddMarker(0.0f, view, Color(0.1f, 0.8f, 0.2f, 1.0f), "StartMarker");
    AddMarker(finishX, view, Color(0.9f, 0.1f, 0.1f, 1.0f), "FinishMarker");

    const Vec3 size = glm::max(view.size() * kMargin + Vec3(0.0f, 2.0f * kPad, 0.0f), Vec3(1.0f));
    const int height = std::clamp(static_cast<int>(std::lround(kPictureWidth * size.y / size.x)), 360, 1600);
    const float aspect = static_cast<float>(kPictureWidth) / static_cast<float>(height);
    SceneObject& eye = SceneObject::Create("LevelPictureCamera");
    Camera& camera = eye.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = std::max(size.y * 0.5f, size.x * 0.5f / aspect);
    camera.nearClipPlane = 1.0f;
    camera.farClipPlane = kCameraDistance * 2.0f + size.z;
    camera.clearFlags = CameraClearFlags::Skybox;
    const Vec3 centre = view.center();
    eye.transform().SetPosition(Vec3(centre.x, centre.y, view.min.z - kCameraDistance));
    eye.transform().SetForward(Vec3(0.0f, 0.0f, 1.0f));

    const std::unique_ptr<OffscreenRenderer> renderer = OffscreenRenderer::Create(kPictureWidth, height, &error);
    if (!renderer) {
        std::fprintf(stderr, "tubeslide: cannot draw the level picture: %s\n", error.c_str());
        return 1;
    }
    engine.input().SetScreenSize(Vec2(kPictureWidth, height));
    engine.StepFrame(1.0f / 60.0f);
    renderer->Render();
    if (const auto failed = renderer->SaveScreenshot(*options.screenshot)) {
        std::fprintf(stderr, "tubeslide: cannot write the level picture: %s\n", failed->c_str());
        return 1;
    }
    Log::Info("level picture of description " + std::to_string(*options.levelPicture) + " written to " +
              *options.screenshot);
    return 0;
}

}  // namespace LevelPicture
