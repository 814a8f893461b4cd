#include "content/Content.h"

#include "content/scenes/MainScene.h"
#include "content/scenes/SplashScene.h"
#include "content/track/TrackPieces.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace Content {

void Register(Engine& engine) {
    TrackPieces::RegisterAll();
    engine.scenes().SetBuildList({
        {"Splash", SplashScene::Build},
        {"Main", MainScene::Build},
    });
}

}  // namespace Content
