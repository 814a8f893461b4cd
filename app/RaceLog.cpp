/*
 * Turns what changes in a race from frame to frame into JSON lines. Step runs after a frame and
 * moves a stage from loading through waiting and racing to finished, writing at most one stage,
 * lesson or progress line per call; respawns and crossings can add their own. Sounds arrive in
 * between through a subscription and are written at once. A new scene load or Close ends the race
 * and writes the riders the tally has not seen cross. Rider numbers are list positions, so empty
 * bot slots must stay in the lists.
 */
#include "app/RaceLog.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"
#include "game/race/Bot.h"
#include "game/race/LevelManager.h"
#include "game/rider/Avatar.h"
#include "game/rider/RiderRespawn.h"
#include "game/ui/GameUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/TutorialUi.h"

namespace {

// Two decimals: 17.456 becomes 17.46, which keeps the long tails of widened floats out of the
// JSON.
double Rounded(double value) { return std::round(value * 100.0) / 100.0; }

// Up to the player: the level is in place, the menu is up, and no tutorial panel takes the press.
bool WaitsForFirstPress(Engine& engine, const LevelManager& level) {
    if (level.raceStarted || engine.scenes().IsLoadPending()) return false;
    const GameUi* ui = level.gameUi.Get();
    if (ui == nullptr || !ui->mainMenuUi || !ui->mainMenuUi->IsShowing()) return false;
    return !(ui->tutorialUi && ui->tutorialUi->sceneObject().activeInHierarchy());
}

// The message of the tutorial screen while the race is on (a lesson), or nothing.
const TutorialUi* LessonUp(const LevelManager& level) {
    const GameUi* ui = level.gameUi.Get();
    if (ui == nullptr || !ui->tutorialUi || !ui->tutorialUi->IsShowing() || !ui->tutorialUi->tutorialText) return nullptr;
    return ui->tutorialUi.Get();
}

// A rider's frames as the crossed and unfinished lines give them.
void AddFrames(nlohmann::ordered_json& line, const RiderTally::Rider& r) {
    line["frames"] = r.frames;
    line["airborneFrames"] = r.airborneFrames;
    line["longestFlightSeconds"] = Rounded(r.longestFlightSeconds);
    line["longestFlightFromX"] = Rounded(r.longestFlightFromX);
}

}  // namespace

void RaceLog::WriteRespawns(const LevelManager& level) {
    std::vector<const Avatar*> riders{level.playerAvatar.Get()};
    for (const Ref<Bot>& bot : level.bots) riders.push_back(bot ? bot->avatar.Get() : nullptr);
    respawnsWritten_.resize(riders.size(), 0);
    for (std::size_t i = 0; i < riders.size(); ++i) {
        const RiderRespawn* respawn = riders[i] ? riders[i]->GetComponent<RiderRespawn>() : nullptr;
        // Compares counts, so several respawns since the last look give one line, at the latest
        // position.
        if (respawn == nullptr || respawn->RespawnCount() == respawnsWritten_[i]) continue;
        respawnsWritten_[i] = respawn->RespawnCount();
        nlohmann::ordered_json line;
        line["event"] = "respawn";
        line["rider"] = i;
        line["x"] = Rounded(respawn->LastRespawnPosition().x);
        file_.WriteLine(line.dump());
    }
}

void RaceLog::WriteCrossed(const LevelManager& level, int rider) {
    const RiderTally::Rider& r = tally_.riders()[static_cast<std::size_t>(rider)];
    const Avatar* avatar = TalliedRiders(level)[static_cast<std::size_t>(rider)];
    nlohmann::ordered_json line;
    line["event"] = "crossed";
    line["rider"] = rider;
    line["seconds"] = Rounded(*r.crossedSeconds);
    line["place"] = avatar != nullptr ? avatar->RacePosition() : 0;
    AddFrames(line, r);
    file_.WriteLine(line.dump());
}

// Works from the tally and the remembered knock-outs alone, without a level, since it can run
// after the next scene has loaded. Clearing both afterwards leaves nothing to write twice.
void RaceLog::WriteUnfinished() {
    const std::vector<RiderTally::Rider>& riders = tally_.riders();
    for (std::size_t i = 0; i < riders.size(); ++i) {
        if (riders[i].crossedSeconds) continue;
        nlohmann::ordered_json line;
        line["event"] = "unfinished";
        line["rider"] = i;
        line["x"] = Rounded(riders[i].x);
        line["knockedOut"] = i < knockedOut_.size() && knockedOut_[i];
        AddFrames(line, riders[i]);
        file_.WriteLine(line.dump());
    }
    tally_.Clear();
    knockedOut_.clear();
}

// Only a race under way or finished by the player has riders to report. Going back to Loading
// makes a second call do nothing.
void RaceLog::Close() {
    if (file_.IsOpen() && (stage_ == Stage::Racing || stage_ == Stage::Finished)) WriteUnfinished();
    stage_ = Stage::Loading;
}

std::optional<std::string> RaceLog::Open(const std::string& target) {
    auto error = file_.Open(target, "the race log");
    // Subscribed only once the file is open. The handler holds this, so the destructor has to
    // unsubscribe.
    if (!error) AudioManager::OnSound.Subscribe(this, [this](const char* sound) { OnSound(sound); });
    return error;
}

RaceLog::~RaceLog() { AudioManager::OnSound.Unsubscribe(this); }

void RaceLog::OnSound(const char* sound) {
    nlohmann::ordered_json line;
    line["event"] = "sound";
    line["sound"] = sound;
    // The frame's end: the sound starts in the audio rendered right after this frame. Counted in
    // double here: the engine's float clock drifts by frames over a long run.
    const double frameEnd = seconds_ + static_cast<double>(Time::unscaledDeltaTime());
    line["time"] = std::round(frameEnd * 1000.0) / 1000.0;
    file_.WriteLine(line.dump());
}

void RaceLog::Step(Engine& engine) {
    if (!file_.IsOpen()) return;
    // Counted before the checks below, so frames without a level or race also move the clock that
    // sound lines use.
    seconds_ += static_cast<double>(Time::unscaledDeltaTime());
    // The old race is closed before the new level is looked at, and respawn counts start again
    // with its new riders.
    if (engine.scenes().LoadCount() != sceneLoad_) {
        sceneLoad_ = engine.scenes().LoadCount();
        Close();
        respawnsWritten_.clear();
    }
    const LevelManager* level = LevelManager::Instance;
    if (level == nullptr || !level->playerAvatar) return;
    WriteRespawns(*level);
    const Avatar& player = *level->playerAvatar;
    nlohmann::ordered_json line;

    if (stage_ == Stage::Loading && WaitsForFirstPress(engine, *level)) {
        stage_ = Stage::Waiting;
        line["event"] = "waiting";
        line["scene"] = engine.scenes().ActiveSceneName();
        line["level"] = level->LevelNumber;
        line["riders"] = level->avatars.size();
        file_.WriteLine(line.dump());
        return;
    }
    // Loading is accepted too: a race can start before the menu was ever seen waiting, and then no
    // waiting line comes first.
    if ((stage_ == Stage::Loading || stage_ == Stage::Waiting) && level->raceStarted) {
        stage_ = Stage::Racing;
        startTime_ = Time::unscaledTime();
        tally_.Clear();
        secondsWritten_ = 0;
        lessonUp_ = false;
        line["event"] = "started";
        line["scene"] = engine.scenes().ActiveSceneName();
        line["level"] = level->LevelNumber;
        line["x"] = Rounded(player.transform().position().x);
        line["paintScore"] = player.PaintScore();
        file_.WriteLine(line.dump());
        return;
    }
    // Past this point the tally runs, also after the player has finished. It runs before the
    // finished line is written, so the player's crossed line comes first.
    if (stage_ == Stage::Loading || stage_ == Stage::Waiting) return;
    // Every rider is followed to the finish line, after the player's too.
    for (const int rider : tally_.Step(*level, Time::unscaledTime() - startTime_)) WriteCrossed(*level, rider);
    const std::vector<const Avatar*> riders = TalliedRiders(*level);
    knockedOut_.resize(riders.size());
    // Remembered each frame because WriteUnfinished has no level to ask.
    for (std::size_t i = 0; i < riders.size(); ++i) knockedOut_[i] = riders[i] != nullptr && riders[i]->KnockedOut();
    if (stage_ != Stage::Racing) return;
    const TutorialUi* lesson = LessonUp(*level);
    // A lesson is written once while it stays up; a frame without one lets the next be written.
    if (lesson == nullptr) {
        lessonUp_ = false;
    } else if (!lessonUp_) {
        lessonUp_ = true;
        line["event"] = "tutorial";
        line["message"] = lesson->tutorialText->text();
        file_.WriteLine(line.dump());
        return;
    }
    const float seconds = Time::unscaledTime() - startTime_;
    if (player.FinishedRace()) {
        stage_ = Stage::Finished;
        line["event"] = "finished";
        line["seconds"] = Rounded(seconds);
        line["place"] = player.RacePosition();
        line["paintScore"] = player.PaintScore();
        file_.WriteLine(line.dump());
        return;
    }
    // Due once the next whole second is reached. After a long frame the missed seconds are
    // skipped: from 2 to 5.4 only 5 is written.
    if (seconds < static_cast<float>(secondsWritten_ + 1)) return;
    secondsWritten_ = static_cast<int>(seconds);
    line["event"] = "racing";
    line["seconds"] = secondsWritten_;
    line["x"] = Rounded(player.transform().position().x);
    line["speed"] = Rounded(player.Speed());
    line["paintScore"] = player.PaintScore();
    line["place"] = player.RacePosition();
    file_.WriteLine(line.dump());
}
