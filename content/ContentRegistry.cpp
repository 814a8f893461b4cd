#include "content/Content.h"

#include "content/audio/GameSounds.h"
#include "content/scenes/LevelScene.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/PaintLabScene.h"
#include "content/scenes/SplashScene.h"
#include "content/templates/TrackObjectTemplates.h"
#include "content/track/TrackPieces.h"
#include "engine/core/WorkerPool.h"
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

void RegisterScenes(Engine& engine) {
    // The sounds are synthesised on a worker while the splash shows, so the main scene's first
    // frame finds them made (without threads it makes them itself, as before).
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
