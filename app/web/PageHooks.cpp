/*
 * Lets JavaScript on the page look into the running game. The game's side pushes facts in through
 * the PageHooks functions, and the exported C functions read them, together with the live engine
 * and game objects, and answer in JSON. Both sides meet in one shared Attached record, which also
 * holds the text of the latest answer. Apart from that text the exported functions change nothing
 * in the record, so the page can ask as often as it likes.
 */
#include "app/web/PageHooks.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Haptics.h"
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

// The pointers are borrowed: what Attach is given must outlive the page's questions. They are null
// until then, while the counters and reports work from the start.
struct Attached {
    Engine* engine = nullptr;
    WebCanvas* canvas = nullptr;
    const WebPageVisibility* visibility = nullptr;
    long frames = 0;
    std::vector<std::string> reports;
    bool robotDone = false;
    bool robotFinished = false;
    std::string answer;
};

// Built on first use, so a question from the page that comes before Attach still finds a valid
// record.
Attached& Shared() {
    static Attached attached;
    return attached;
}

// The text is kept in the shared record because the caller gets a bare pointer, which must outlive
// this function. The next answer overwrites it, so JavaScript has to copy the string first. A
// nullptr argument becomes the JSON text null.
const char* Answer(const nlohmann::json& json) {
    Attached& a = Shared();
    a.answer = json.dump();
    return a.answer.c_str();
}

// The checks run from the latest stage of a race to the earliest, and the first match wins: a
// rider that has finished gives "finished" even while raceStarted is still true. During a scene
// load the answer is "none", whatever the old level says.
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

void RaceReported(const std::string& line) { Shared().reports.push_back(line); }

void RobotRunDone(bool finished) {
    Shared().robotDone = true;
    Shared().robotFinished = finished;
}

}  // namespace PageHooks

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tubeslide_state() {
    Attached& a = Shared();
    nlohmann::json state;
    state["frames"] = a.frames;
    state["animationFrames"] = WebFrameLoop::Calls();
    // Before Attach the answer holds just the two counters, so the page must expect the other keys
    // to be absent.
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
    state["vibration"] = Haptics::Instance().HasPlayer();
    state["hapticsOn"] = Haptics::Instance().Enabled();
    return Answer(state);
}

EMSCRIPTEN_KEEPALIVE const char* tubeslide_robot() {
    const Attached& a = Shared();
    // A braced list of pairs that each begin with a string becomes a JSON object. Each report
    // stays a string inside it, so the page parses those lines separately.
    return Answer({{"reports", a.reports}, {"done", a.robotDone}, {"finished", a.robotFinished}});
}

EMSCRIPTEN_KEEPALIVE const char* tubeslide_button(const char* name) {
    Attached& a = Shared();
    if (a.engine == nullptr || name == nullptr) return Answer(nullptr);
    // The first active object of that name with both a RectTransform and a Canvas answers;
    // namesakes lacking either are passed over.
    for (SceneObject* o : a.engine->objects()) {
        if (o == nullptr || o->name() != name || !o->activeInHierarchy()) continue;
        const RectTransform* rect = o->GetComponent<RectTransform>();
        const Canvas* canvas = Canvas::Of(*o);
        if (rect == nullptr || canvas == nullptr) continue;
        const Rect world = rect->WorldRect();
        // a.canvas needs no check of its own, as Attach sets it along with the engine tested
        // above.
        const Vec2 css = a.canvas->ToCss(canvas->CanvasToScreen(world.center()));
        // Drawable y runs up, CSS y down: the corners swap rows.
        const Vec2 lo = a.canvas->ToCss(canvas->CanvasToScreen(world.min()));
        const Vec2 hi = a.canvas->ToCss(canvas->CanvasToScreen(world.max()));
        // Min and max put the edges in CSS order: if lo.y is 500 and hi.y is 440, top is 440 and
        // bottom 500.
        return Answer({{"x", css.x},
                       {"y", css.y},
                       {"left", std::min(lo.x, hi.x)},
                       {"top", std::min(lo.y, hi.y)},
                       {"right", std::max(lo.x, hi.x)},
                       {"bottom", std::max(lo.y, hi.y)}});
    }
    return Answer(nullptr);
}

}  // extern "C"
