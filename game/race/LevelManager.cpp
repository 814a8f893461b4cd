/*
 * Runs one level from setup to result. Start leads to Init, which connects camera, loader, HUD and
 * riders and leaves RaceStarted waiting for the first press. That press swaps in the racing input
 * handlers, sends the bots off and raises `raceStarted`, which turns on ranking in FixedUpdate and
 * locks the bots' colours. Riders report back through two events: crossing the line records a time
 * and cuts off their input, and the player coming to rest settles the multiplier and the result.
 */
#include "game/race/LevelManager.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/RoutineFramePool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/camera/GameCamera.h"
#include "game/collection/SkinColorManager.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelLoader.h"
#include "game/race/Bot.h"
#include "game/race/FinishLineSegment.h"
#include "game/race/FinishLineTrigger.h"
#include "game/rider/Avatar.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SkinColorUi.h"
#include "game/ui/TutorialUi.h"

// Set in Start once a game manager is known to exist; OnDestroy clears it.
LevelManager* LevelManager::Instance = nullptr;

int LevelManager::BotCountFor(int level) {
    // Tested first because 0 % 6 is also 0 and would give 19. Levels 6 and 12 give 19, level 7
    // gives 3.
    if (level == 0) return 0;
    if (level % 6 == 0) return 19;
    return 3;
}

void LevelManager::Start() {
    if (GameManager::Instance == nullptr) {
        // The level was opened on its own: start over from the main scene at this level.
        GameManager::SetLevelProgress(LevelNumber);
        Engine::Current().scenes().LoadScene("Main");
        return;
    }
    Instance = this;
    LevelNumber = GameManager::Instance->LevelProgress;
    // Runs with Instance and LevelNumber in place, but before Init has loaded the track or
    // coloured any rider.
    GameManager::Instance->OnLevelLoaded(*this);
    Init();
    AudioManager::PlayMusic(MusicPiece::Menu);  // the level waits under the main menu
}

void LevelManager::Init() {
    const int level = LevelNumber;
    manager = GameManager::Instance;
    gameUi = manager->gameUi;
    skinColorManager = SkinColorManager::Instance;

    // The offset between camera and rider in the scene becomes the follow direction and distance:
    // a camera at (-3, 4, 0) from the rider gives d = 5, so 5 and 7.5 are passed on.
    if (cam && playerAvatar) {
        const Vec3 v = cam->transform().position() - playerAvatar->transform().position();
        const float d = glm::length(v);
        cam->SetAvatar(playerAvatar.Get(), Math::SafeNormalize(v), d, d + 2.5f, false);
        cam->SetLookTarget(&playerAvatar->sceneObject(), Vec3(0.0f));
    }
    // A level without data is loaded from a default LevelData rather than skipped.
    if (levelLoader) levelLoader->LoadLevel(manager->LoadLevelData(level).value_or(LevelData{}));
    if (gameUi) {
        gameUi->OnInputDown.Subscribe(this, &LevelManager::RaceStarted);
        if (gameUi->hudUi) {
            gameUi->hudUi->Init(level);
            gameUi->hudUi->SetPaintScore(0);
        }
    }
    // Trims `bots` to the racers, so it must come before the code that counts or walks them. With
    // 19 bots left, the reserve below is 3 * 20 = 60 frames.
    SetBots();
    // A rider runs up to three routines at once mid-race (a bot's input loop, its power, a turbo
    // ride): their frames are made now, not when the crowd first hits the pads.
    ReserveRoutineFrames(3 * (static_cast<int>(bots.size()) + 1));

    // Holds raw pointers and no nulls, as empty references are filtered out here; the loops over
    // it later rely on that and do not check.
    avatars.clear();
    for (const Ref<Bot>& bot : bots)
        if (bot && bot->avatar) avatars.push_back(bot->avatar.Get());
    ColorBots();
    // Added last: the ranking keeps the order of equals, so a player level with a bot at the start
    // is placed behind it.
    if (playerAvatar) avatars.push_back(playerAvatar.Get());
    for (Avatar* a : avatars) {
        a->OnCrossedFinishLine.Subscribe(this, &LevelManager::OnAvatarCrossedFinishLine);
        a->OnFinishedRaceSlide.Subscribe(this, &LevelManager::OnAvatarFinishedRaceSlide);
    }
    if (skinColorManager) {
        // Applied once by hand, since the subscription below only brings later changes.
        UpdateSkinColor(skinColorManager->GetSkinColor(skinColorManager->SelectedSkinColorIndex()));
        skinColorManager->OnSkinColorChanged.Subscribe(this, &LevelManager::UpdateSkinColor);
    }
    // Gives every rider a place before the start; FixedUpdate ranks only once the race is on.
    RefreshAvatarsPosition();

    if (level == 0 && gameUi && gameUi->tutorialUi) {
        gameUi->tutorialUi->Init(kTutorialText);
        gameUi->tutorialUi->Show(true, true);
    }
}

void LevelManager::SetBots() {
    const int count = BotCountFor(LevelNumber);
    // Surplus bots are switched off before the list is cut, because afterwards nothing here could
    // reach them and they would stay in the scene.
    for (std::size_t i = 0; i < bots.size(); ++i)
        if (bots[i]) bots[i]->sceneObject().SetActive(static_cast<int>(i) < count);
    // The minimum stops resize from adding empty references: with 10 bots in the scene and a count
    // of 19, the list stays at 10.
    if (count != static_cast<int>(bots.size()))
        bots.resize(std::min(bots.size(), static_cast<std::size_t>(count)));
}

// Bots never wear the player's colour and each wears its own while the palette has colours
// left, so every rider can be told apart in a crowd.
void LevelManager::ColorBots() {
    botColorIndices_.clear();
    if (!skinColorManager) return;
    const int player = skinColorManager->SelectedSkinColorIndex();
    for (const Ref<Bot>& bot : bots) {
        const int index = skinColorManager->GetBotColorIndex(player, botColorIndices_);
        // Recorded even for an empty bot or a negative index, so entry i here stays the colour of
        // bots[i]. A bot with a negative index gets a random colour instead.
        botColorIndices_.push_back(index);
        if (bot && bot->avatar)
            bot->avatar->SetColor(index >= 0 ? skinColorManager->GetSkinColor(index) : skinColorManager->GetRandomColor());
    }
}

// A colour the player picks before the race that a bot wears goes to the player alone: that
// bot takes another. Once the race is on, riders keep the colours they race in.
void LevelManager::KeepBotsOffPlayerColor() {
    if (!skinColorManager || raceStarted) return;
    const int player = skinColorManager->SelectedSkinColorIndex();
    for (std::size_t i = 0; i < botColorIndices_.size() && i < bots.size(); ++i) {
        if (botColorIndices_[i] != player) continue;
        // The bot's own entry is left out so that only the other bots' colours count as taken:
        // with {4, 2, 7} and the player on 2, the list becomes {4, 7}.
        std::vector<int> others = botColorIndices_;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        const int index = skinColorManager->GetBotColorIndex(player, others);
        // With no other colour to give, the bot keeps the one it wears.
        if (index < 0 || index == player) continue;
        botColorIndices_[i] = index;
        if (bots[i] && bots[i]->avatar) bots[i]->avatar->SetColor(skinColorManager->GetSkinColor(index));
    }
}

void LevelManager::UpdateSkinColor(Color newColor) {
    // Works from the manager's selected index, not from `newColor`, so the selection must already
    // be updated when the change is announced.
    KeepBotsOffPlayerColor();
    if (playerAvatar) playerAvatar->SetColor(newColor);
    if (gameUi && gameUi->hudUi) {
        gameUi->hudUi->SetPaintScoreTextColor(newColor);
        gameUi->hudUi->SetLevelFillColor(newColor);
    }
}

void LevelManager::RaceStarted() {
    raceStarted = true;
    if (gameUi) {
        if (gameUi->levelCompleteUi) gameUi->levelCompleteUi->ResetPlayerTimes();
        if (gameUi->mainMenuUi) gameUi->mainMenuUi->Show(false);
        if (gameUi->skinColorUi) gameUi->skinColorUi->Show(false);
        if (gameUi->hudUi) gameUi->hudUi->Show(true, true);
    }
    if (playerAvatar) playerAvatar->InputDown();
    if (gameUi) {
        // Handlers added now miss this delivery: the starting press reaches the rider once.
        gameUi->OnInputDown.Unsubscribe(this, &LevelManager::RaceStarted);
        gameUi->OnInputDown.Subscribe(this, &LevelManager::OnInputDown);
        gameUi->OnInputUp.Subscribe(this, &LevelManager::OnInputUp);
    }
    for (const Ref<Bot>& bot : bots)
        if (bot) bot->StartToRace();
    for (Avatar* a : avatars) a->OnRaceStarted();
    AnalyticsManager::OnLevelStarted(LevelNumber);
    AudioManager::PlayRaceStart();
    AudioManager::PlayMusic(MusicPiece::Race);

    // The aim point glides two units ahead of the rider and two above.
    Tweens::To(*this, 0.0f, 1.0f, 1.0f, [this](float f) {
        if (cam && playerAvatar) cam->SetLookTarget(&playerAvatar->sceneObject(), f * Vec3(2.0f, 2.0f, 0.0f));
    });
}

void LevelManager::OnInputDown() {
    if (playerAvatar) playerAvatar->InputDown();
}

void LevelManager::OnInputUp() {
    if (playerAvatar) playerAvatar->InputUp();
}

void LevelManager::Update() {
    if (!gameUi || !playerAvatar) return;
    HudUi* hud = gameUi->hudUi.Get();
    if (hud == nullptr) return;
    if (!playerAvatar->FinishedRace() && finishLine) {
        const float px = playerAvatar->transform().position().x;
        const float fx = finishLine->transform().position().x;
        // Progress is the share of the way from world x = 0 to the line: 30 of 120 gives 0.25. The
        // check on `fx` avoids dividing by zero, and after the finish the bar keeps its last
        // value.
        if (fx > 0.0f) hud->SetProgressT(px / fx);
    }
    hud->SetPaintScore(playerAvatar->PaintScore());
}

void LevelManager::FixedUpdate() {
    if (raceStarted) RefreshAvatarsPosition();
}

void LevelManager::RefreshAvatarsPosition() {
    // A stable insertion sort: riders that compare equal keep their order, and at most twenty
    // riders, nearly sorted from the step before, need no buffer (std::stable_sort takes one).
    const auto ahead = [](const Avatar* a, const Avatar* b) {
        // Knocked-out riders rank behind all others however far they got. With riders at x = 35,
        // 38 and a knocked-out one at 40, the order is 38, 35, 40, giving places 1, 2 and 3.
        if (a->KnockedOut() != b->KnockedOut()) return !a->KnockedOut();
        return a->transform().position().x > b->transform().position().x;
    };
    for (std::size_t i = 1; i < avatars.size(); ++i) {
        Avatar* rider = avatars[i];
        std::size_t j = i;
        // Shifts riders back until one is found that this rider is not strictly ahead of; that
        // strictness is what leaves ties in place.
        for (; j > 0 && ahead(rider, avatars[j - 1]); --j) avatars[j] = avatars[j - 1];
        avatars[j] = rider;
    }
    for (std::size_t i = 0; i < avatars.size(); ++i) avatars[i]->SetRacePosition(static_cast<int>(i) + 1);
}

// Runs when the player crosses the line and again on destruction, so handlers may already be gone.
// RaceStarted is included for a level that closes before the first press.
void LevelManager::UnsubFromInput() {
    if (!gameUi) return;
    gameUi->OnInputDown.Unsubscribe(this, &LevelManager::OnInputDown);
    gameUi->OnInputUp.Unsubscribe(this, &LevelManager::OnInputUp);
    gameUi->OnInputDown.Unsubscribe(this, &LevelManager::RaceStarted);
}

void LevelManager::OnDestroy() {
    UnsubFromInput();
    AudioManager::StopSlide();  // the player's rider goes with the level
    if (skinColorManager) skinColorManager->OnSkinColorChanged.Unsubscribe(this, &LevelManager::UpdateSkinColor);
    // The test leaves the pointer alone if another level has already registered itself.
    if (Instance == this) Instance = nullptr;
}

void LevelManager::OnAvatarCrossedFinishLine(Avatar* avatar) {
    if (avatar == nullptr) return;
    const double seconds = avatar->GetTotalRaceDuration();
    // Places count from 1 and the time list from 0, so third place fills entry 2. The place is the
    // one set by the latest ranking.
    if (gameUi && gameUi->levelCompleteUi)
        gameUi->levelCompleteUi->SetPlayerTime(avatar->RacePosition() - 1, seconds, avatar->PaintColor(), avatar->isPlayer);
    if (avatar->isPlayer) {
        if (cam && playerAvatar) cam->SetLookTarget(&playerAvatar->sceneObject(), Vec3(0.0f));
        UnsubFromInput();
    } else if (Bot* bot = avatar->GetComponent<Bot>()) {
        bot->Stop();
    }
}

void LevelManager::OnAvatarFinishedRaceSlide(Avatar* avatar) {
    if (avatar == nullptr || !avatar->isPlayer) return;
    if (finishLine) finishLine->StopPillowMeters();
    if (cam) {
        cam->SetAvatar(nullptr, Vec3(0.0f), 0.0f, 0.0f, false);
        cam->SetLookTarget(nullptr, Vec3(0.0f));
    }
    // Stays 1 when the ray finds nothing within 100 units below, or when the first thing it hits
    // is not a segment.
    float multiplier = 1.0f;
    const Vec3 rest = avatar->transform().position();
    if (const auto hit = PhysicsWorld::Get().Raycast(rest, Vec3(0, -1, 0), 100.0f)) {
        if (FinishLineSegment* segment = hit->collider->GetComponent<FinishLineSegment>()) {
            multiplier = segment->multiplier;
            segment->DoGlowEffect();
        }
    }
    if (manager) manager->OnLevelCompleted(avatar->RacePosition(), avatar->PaintScore(), multiplier);
    AnalyticsManager::OnLevelCompleted(LevelNumber);
    if (avatar->RacePosition() <= 2 && confetti) {
        confetti->transform().SetPosition(rest);
        confetti->Play();
        AudioManager::PlayConfetti();
    }
}
