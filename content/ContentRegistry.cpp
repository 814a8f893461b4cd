#include "content/Content.h"

#include "content/art/Patterns.h"
#include "content/audio/GameSounds.h"
#include "content/scenes/LevelCompleteScreen.h"
#include "content/scenes/DrawLooks.h"
#include "content/scenes/SkinColorScreen.h"
#include "content/scenes/TutorialHandPicture.h"
#include "content/scenes/LevelScene.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/PaintLabScene.h"
#include "content/scenes/SplashScene.h"
#include "content/templates/TrackObjectTemplates.h"
#include "content/track/TrackPieces.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace Content {

void Register(Engine& engine) {
    RegisterScenes(engine);
    RegisterTrack();
}

void RegisterTrack() {
    TrackObjectTemplates::RegisterAll();
    TrackPieces::RegisterAll();
}

std::vector<std::function<bool()>> WarmUpSteps(Engine& engine) {
    Engine* e = &engine;
    const auto once = [](void (*make)()) {
        return [make] {
            make();
            return true;
        };
    };
    std::vector<std::function<bool()>> steps = {
        // Every level scene shares it; making it (Bullet's pools) took ~3 ms of the first level's frame.
        [e] {
            PhysicsWorld::For(*e);
            return true;
        },
        once(RegisterMedalPictures),
        once(Patterns::Register),
        once(RegisterLockedSlotPicture),
        once(PrepareTutorialHand),
        // A clip or a bar of music a frame, where no worker has made them already (the browser
        // has no threads): the main scene's first frame took them all at once there.
        GameSounds::MakeSome,
    };
    // What a software rasteriser compiles on a first draw, a way of drawing a frame (nothing
    // without a window).
    for (const SurfaceLook& look : DrawLooks::Surfaces())
        steps.emplace_back([&look] {
            if (RenderBackend* backend = RenderBackend::Current()) backend->PrepareToDraw(look);
            return true;
        });
    for (const UiLook& look : DrawLooks::Canvases())
        steps.emplace_back([&look] {
            if (RenderBackend* backend = RenderBackend::Current()) backend->PrepareToDraw(look);
            return true;
        });
    steps.emplace_back([] {
        if (RenderBackend* backend = RenderBackend::Current()) backend->PrepareToDraw(SkyLook{});
        return true;
    });
    steps.emplace_back([] {
        // The riders' trails, coin bursts and the confetti draw untextured sprites.
        if (RenderBackend* backend = RenderBackend::Current()) backend->PrepareToDraw(ParticleLook{});
        return true;
    });
    return steps;
}

void RegisterScenes(Engine& engine) {
    // The splash's looks are made ready with the window, before its first frame.
    RenderBackend::SetFirstLooks(DrawLooks::Splash());
    // The sounds are synthesised on a worker while the splash shows, so the main scene's first
    // frame finds them made (without threads the splash's warm-up makes them a step a frame).
    WorkerPool::Post([] { GameSounds::All(); });
    engine.scenes().SetBuildList({
        {"Splash", SplashScene::Build},
        {"Main", MainScene::Build},
        {"Level_1", [] { LevelScene::Build(1); }},
        {"Level_2", [] { LevelScene::Build(2); }},
        {"Level_3", [] { LevelScene::Build(3); }},
        // A developer's scene, opened only from the command line: after the levels, so the
        // game's own build indices stay as they are.
        {PaintLabScene::kName, PaintLabScene::Build},
    });
}

}  // namespace Content
