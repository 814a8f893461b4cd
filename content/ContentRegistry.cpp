#include "content/Content.h"

#include "content/scenes/LevelScene.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/SplashScene.h"
#include "content/templates/TrackObjectTemplates.h"
#include "content/track/TrackPieces.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace Content {

void Register(Engine& engine) {
    TrackObjectTemplates::RegisterAll();
    TrackPieces::RegisterAll();
    engine.scenes().SetBuildList({
        {"Splash", SplashScene::Build},
        {"Main", MainScene::Build},
        {"Level_1", [] { LevelScene::Build(1); }},
        {"Level_2", [] { LevelScene::Build(2); }},
        {"Level_3", [] { LevelScene::Build(3); }},
    });
}

}  // namespace Content
