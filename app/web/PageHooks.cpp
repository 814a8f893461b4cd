#include "app/web/PageHooks.h"

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebFrameLoop.h"
#include "engine/platform/web/WebPageVisibility.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/collection/SkinColorManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PersistentKeys.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"
#include "game/ui/GameUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"

namespace {

struct Attached {
    Engine* engine = nullptr;
    WebCanvas* canvas = nullptr;
    const WebPageVisibility* visibility = nullptr;
    long frames = 0;
    std::string answer;
};

Attached& Shared() {
    static Attached attached;
    return attached;
}

const char* Answer(const nlohmann::json& json) {
    Attached& a = Shared();
    a.answer = json.dump();
    return a.answer.c_str();
}

std::string RaceState(Engine& engine) {
    const LevelManager* level = LevelManager::Instance;
    if (level == nullptr || !level->playerAvatar || engine.scenes().IsLoadPending()) return "none";
    const GameUi* ui = level->gameUi.Get();
    if (ui != nullptr && ui->levelCompleteUi && ui->levelCompleteUi->IsShowing()) return "results";
    if (level->playerAvatar->FinishedRace()) return "finished";
    if (level->raceStarted) return "racing";
    if (ui != nullptr && ui->mainMenuUi && ui->mainMenuUi->IsShowing()) return "waiting";
    return "none";
}

}  // namespace

namespace PageHooks {

void Attach(Engine& engine, WebCanvas& canvas, const WebPageVisibility& visibility) {
    Attached& a = Shared();
    a.engine = &engine;
    a.canvas = &canvas;
    a.visibility = &visibility;
}

void FrameDone() { ++Shared().frames; }

}  // namespace PageHooks

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tubeslide_state() {
    Attached& a = Shared();
    nlohmann::json state;
    state["frames"] = a.frames;
    state["animationFrames"] = WebFrameLoop::Calls();
    if (a.engine == nullptr) return Answer(state);
    Engine& engine = *a.engine;
    state["scene"] = engine.scenes().ActiveSceneName();
    state["consent"] = PersistentKeys::GDPR.Read() == 1;
    state["level"] = GameManager::Instance != nullptr ? nlohmann::json(GameManager::Instance->LevelProgress) : nullptr;
    state["bank"] =
        SkinColorManager::Instance != nullptr ? nlohmann::json(SkinColorManager::Instance->CurrentPoints()) : nullptr;
    const LevelManager* level = LevelManager::Instance;
    const Avatar* player = level != nullptr ? level->playerAvatar.Get() : nullptr;
    state["paintScore"] = player != nullptr ? player->PaintScore() : 0;
    state["x"] = player != nullptr ? player->transform().position().x : 0.0f;
    state["race"] = RaceState(engine);
    state["paused"] = a.visibility != nullptr && a.visibility->paused();
    state["timeScale"] = engine.time().timeScale;
    state["drawing"] = a.canvas != nullptr && a.canvas->renderer() != nullptr;
    state["contextRestores"] = a.canvas != nullptr ? a.canvas->restores() : 0;
    return Answer(state);
}

EMSCRIPTEN_KEEPALIVE const char* tubeslide_button(const char* name) {
    Attached& a = Shared();
    if (a.engine == nullptr || name == nullptr) return Answer(nullptr);
    for (SceneObject* o : a.engine->objects()) {
        if (o == nullptr || o->name() != name || !o->activeInHierarchy()) continue;
        const RectTransform* rect = o->GetComponent<RectTransform>();
        const Canvas* canvas = Canvas::Of(*o);
        if (rect == nullptr || canvas == nullptr) continue;
        const Vec2 css = a.canvas->ToCss(canvas->CanvasToScreen(rect->WorldRect().center()));
        return Answer({{"x", css.x}, {"y", css.y}});
    }
    return Answer(nullptr);
}

}  // extern "C"
