/*
 * Plays the game through pointer events pushed into the engine's input. Step takes the first thing
 * that applies, in a fixed order: lift a tap, accept, dismiss a tutorial, read and leave the
 * results, and otherwise ride. Ride presses to start a race and then holds and lets go at random
 * times. The start of a race fills current_, and ReadResults completes a copy of it from the
 * results screen, so both halves belong to the same race. Waits run on now_, which counts steps
 * and not game time.
 */
#include "app/RobotPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collection/SkinColorManager.h"
#include "game/level/LevelLoader.h"
#include "game/flow/GameManager.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"
#include "game/ui/GameUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/TutorialUi.h"

namespace {

// Where a person presses to ride: the middle of the screen, clear of the menu's buttons.
constexpr Vec2 kRidePoint{0.5f, 0.55f};


// The screen point at the centre of a UI element.
std::optional<Vec2> ScreenPointOf(const SceneObject& element) {
    const RectTransform* rect = element.GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Of(element);
    if (rect == nullptr || canvas == nullptr) return std::nullopt;
    return canvas->CanvasToScreen(rect->WorldRect().center());
}

// "1st:</color> 12.34s" → 12.34; "---" → none.
std::optional<double> TimeOnLine(const std::string& line) {
    // Searches from the end, as "1st" has an s too: in the example s is at 18 and the space at 12,
    // leaving "12.34". With "---" after the space, the s found is the one in "1st", no space
    // precedes it, and the result is none.
    const std::size_t s = line.rfind('s');
    const std::size_t space = line.rfind(' ', s);
    if (s == std::string::npos || space == std::string::npos || s <= space + 1) return std::nullopt;
    try {
        return std::stod(line.substr(space + 1, s - space - 1));
    } catch (...) {
        return std::nullopt;
    }
}

// What each rider wears, read off the riders themselves: the player first, then the others in
// ranking order.
std::vector<int> ColorsOf(const LevelManager& level) {
    std::vector<Color> palette;
    if (const SkinColorManager* skins = SkinColorManager::Instance) palette = skins->Colors;
    const auto indexOf = [&palette](const Avatar& rider) {
        const auto it = std::find(palette.begin(), palette.end(), rider.PaintColor());
        // -1 stands for a colour outside the palette, or for no palette at all.
        return it == palette.end() ? -1 : static_cast<int>(it - palette.begin());
    };
    std::vector<int> colors;
    if (level.playerAvatar) colors.push_back(indexOf(*level.playerAvatar));
    for (const Avatar* rider : level.avatars)
        if (rider != nullptr && rider != level.playerAvatar.Get()) colors.push_back(indexOf(*rider));
    return colors;
}

}  // namespace

std::string RaceResult::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["scene"] = scene;
    j["description"] = description;
    j["riders"] = riders;
    j["place"] = place;
    j["paintScore"] = paintScore;
    j["multiplier"] = multiplier;
    j["points"] = points;
    j["bank"] = bank;
    j["colorsUnlocked"] = colorsUnlocked;
    j["selectedColor"] = selectedColor;
    j["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    // A missing time becomes null, so the later ones keep their places.
    for (const auto& t : times) lines.push_back(t ? nlohmann::ordered_json(*t) : nlohmann::ordered_json(nullptr));
    j["times"] = lines;
    j["colors"] = colors;
    return j.dump();
}

// The robot looks for the same few buttons every frame: each is searched for once per scene
// load and then read through its handle.
SceneObject* RobotPlayer::FindActive(Engine& engine, const std::string& name) {
    if (engine.scenes().LoadCount() != searchedLoad_) {
        found_.clear();
        searchedLoad_ = engine.scenes().LoadCount();
    }
    auto it = found_.find(name);
    // Searches again when an object once found has gone; a name that had no object stays unfound
    // until the next load.
    if (it == found_.end() || (it->second.id.IsValid() && !it->second.object)) {
        Found entry;
        for (SceneObject* o : engine.objects())
            if (o != nullptr && o->name() == name) {
                entry.object = o;
                entry.id = o->Id();
                break;
            }
        it = found_.insert_or_assign(name, entry).first;
    }
    SceneObject* object = it->second.object.Get();
    // Hidden objects stay in the map and are checked on each call, so a button counts as soon as
    // it is shown.
    return object != nullptr && object->activeInHierarchy() ? object : nullptr;
}

void RobotPlayer::Press(Engine& engine, Vec2 screenPoint) {
    engine.input().PushPointerDown(screenPoint);
    holding_ = true;
}

void RobotPlayer::Release(Engine& engine) {
    engine.input().PushPointerUp(engine.input().PointerPosition());
    holding_ = false;
}

void RobotPlayer::Tap(Engine& engine, Vec2 screenPoint) {
    // Lifts the riding press first. The tap's own release is left to the next Step, so the button
    // sees it down for a frame.
    if (holding_) Release(engine);
    engine.input().PushPointerDown(screenPoint);
    releaseTapAt_ = screenPoint;
}

bool RobotPlayer::TapIfShown(Engine& engine, const char* buttonName) {
    SceneObject* button = FindActive(engine, buttonName);
    if (button == nullptr) return false;
    const auto at = ScreenPointOf(*button);
    if (!at) return false;
    Tap(engine, *at);
    return true;
}

void RobotPlayer::Step(Engine& engine) {
    // A fixed step, whatever the frame really took: 0.25 is 15 calls.
    now_ += 1.0 / 60.0;
    if (releaseTapAt_) {
        engine.input().PushPointerUp(*releaseTapAt_);
        releaseTapAt_.reset();
        return;
    }
    if (TapIfShown(engine, "AcceptButton")) return;

    GameManager* manager = GameManager::Instance;
    GameUi* ui = manager != nullptr ? manager->gameUi.Get() : nullptr;
    if (ui == nullptr) return;
    if (ui->tutorialUi && ui->tutorialUi->IsShowing() && TapIfShown(engine, "OkButton")) return;

    if (ui->levelCompleteUi && ui->levelCompleteUi->IsShowing()) {
        if (holding_) Release(engine);
        if (FindActive(engine, "ContinueButton") == nullptr) return;  // the results are still counting
        // Read before the tap that leaves the screen. Later frames may tap again, but resultsRead_
        // keeps the race from being added twice.
        ReadResults(engine);
        TapIfShown(engine, "ContinueButton");
        return;
    }
    Ride(engine);
}

void RobotPlayer::Ride(Engine& engine) {
    LevelManager* level = LevelManager::Instance;
    if (level == nullptr || !level->playerAvatar || level->sceneObject().engine().scenes().IsLoadPending()) return;
    const Vec2 ridePoint = kRidePoint * engine.input().ScreenSize();
    if (!level->raceStarted) {
        GameUi* ui = level->gameUi.Get();
        // A press on the canvas starts the race, once the menu is up over the new level.
        if (ui == nullptr || !ui->mainMenuUi || !ui->mainMenuUi->IsShowing()) return;
        if (ui->tutorialUi && ui->tutorialUi->sceneObject().activeSelf()) return;  // still fading out
        // The wait counts from the first frame the menu is clear, with -1 meaning not yet.
        if (menuSince_ < 0.0) menuSince_ = now_;
        if (now_ - menuSince_ < wait_) return;
        // Held without a race: raceStart_ is the time of the press, given 0.5 or 30 steps to work.
        if (holding_) {
            // The press went to something else: let go and try again.
            if (now_ - raceStart_ > 0.5) Release(engine);
            return;
        }
        Press(engine, ridePoint);
        menuSince_ = -1.0;
        inRace_ = true;
        resultsRead_ = false;
        raceStart_ = now_;
        // The first hold lasts between 0.5 and 5.5.
        toggleAt_ = now_ + 0.5 + Uniform(0.0f, 5.0f);
        stillSince_ = -1.0;
        // Kept in its own handle so ReadResults asks the rider that rode this race.
        player_ = level->playerAvatar;
        current_ = RaceResult{};
        current_.level = level->LevelNumber;
        current_.scene = engine.scenes().ActiveSceneName();
        // The description the level was built from, as its loader holds it: empty when none loaded.
        current_.description = level->levelLoader ? level->levelLoader->levelData.source : std::string();
        current_.riders = static_cast<int>(level->avatars.size());
        current_.colors = ColorsOf(*level);
        return;
    }
    if (!player_ || player_->FinishedRace()) {
        if (holding_) Release(engine);
        return;
    }
    // A rider standing still is released (a jump, if it can) and pressed again.
    if (player_->Speed() < 0.001f) {
        if (stillSince_ < 0.0) stillSince_ = now_;
    } else {
        stillSince_ = -1.0;
    }
    // Over 15 steps without speed while holding. With now_ at 10, a toggle due at 12 and no speed
    // since 9.7, the press is let go at once.
    const bool stuck = holding_ && stillSince_ >= 0.0 && now_ - stillSince_ > 0.25;
    // now_ runs on while the game is frozen, so a toggle that falls due meanwhile happens as soon
    // as time moves.
    if (Time::timeScale() == 0.0f) return;  // a tutorial message is up
    if (holding_ && (now_ >= toggleAt_ || stuck)) {
        Release(engine);
        toggleAt_ = now_ + Uniform(0.0f, 1.0f);
    } else if (!holding_ && now_ >= toggleAt_) {
        Press(engine, ridePoint);
        toggleAt_ = now_ + Uniform(0.0f, 5.0f);
    }
}

void RobotPlayer::ReadResults(Engine& /*engine*/) {
    if (resultsRead_) return;
    resultsRead_ = true;
    // Not checked here: Step has already found the manager, its UI and the results screen showing.
    const GameUi* ui = GameManager::Instance->gameUi.Get();
    const LevelCompleteUi& screen = *ui->levelCompleteUi;
    RaceResult r = current_;
    r.place = screen.endingPosition;
    r.paintScore = static_cast<int>(screen.paintPoints);
    r.multiplier = screen.paintPointsMultiplier;
    // Multiplied before the fraction is cut: 100.8 paint points times 2 give 201, though
    // paintScore shows 100.
    r.points = static_cast<int>(screen.paintPointsMultiplier * screen.paintPoints);
    if (const SkinColorManager* skins = SkinColorManager::Instance) {
        r.bank = skins->CurrentPoints();
        r.colorsUnlocked = skins->SkinsUnlocked();
        r.selectedColor = skins->SelectedSkinColorIndex();
    }
    r.seconds = player_ ? player_->GetTotalRaceDuration() : 0.0;
    // One entry per text, empty ones too, so indexes match the screen's texts.
    for (const Ref<Text>& line : screen.playerTimeTexts) r.times.push_back(line ? TimeOnLine(line->text()) : std::nullopt);
    results_.push_back(std::move(r));
    inRace_ = false;
}
