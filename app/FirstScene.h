#pragma once
// The scene a run opens with: the splash, which leads into the game, or the paint lab (--lab).
#include "app/CommandLine.h"
#include "content/scenes/PaintLabScene.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

inline void LoadFirstScene(Engine& engine, const Options& options) {
    if (options.lab)
        engine.scenes().LoadScene(PaintLabScene::kName);
    else
        engine.scenes().LoadScene(0);
}
