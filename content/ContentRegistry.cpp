#include "content/Content.h"

#include "content/scenes/MainScene.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace Content {

void Register(Engine& engine) {
    engine.scenes().SetBuildList({
        {"Main", MainScene::Build},
    });
}

}  // namespace Content
