#include "game/flow/GameManager.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/camera/GameCamera.h"
#include "game/flow/AudioManager.h"
#include "game/flow/PersistentKeys.h"
#include "game/race/LevelManager.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GameUi.h"
#include "game/ui/HudUi.h"
#include "game/ui/LevelCompleteUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SkinColorUi.h"
#include "game/ui/TutorialUi.h"

GameManager* GameManager::Instance = nullptr;

void GameManager::Awake() {
    if (Instance != nullptr) {
        // The main scene was loaded a second time: the first manager stays in charge.
        Destroy(sceneObject());
        return;
    }
    sceneObject().DontDestroyOnLoad();
    if (gameUi) gameUi->sceneObject().DontDestroyOnLoad();
    Instance = this;
    Init();
}

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::Init() {
    Haptics::Instance().SetEnabled(false);
    Application::Instance().SetTargetFrameRate(60);
    HighestLevelProgress = PersistentKeys::HighestLevelProgress.Read();
    LevelProgress = PersistentKeys::CurrentLevel.Read();
    LevelsUntilBonusLevel = BONUS_LEVEL_STEP;
    if (gameUi) {
        if (gameUi->mainMenuUi) {
            gameUi->mainMenuUi->Show(true);
            gameUi->mainMenuUi->Init(LevelProgress);
        }
        if (gameUi->hudUi) gameUi->hudUi->Show(false);
        if (gameUi->levelCompleteUi) gameUi->levelCompleteUi->Show(false);
        if (gameUi->gameOverUi) gameUi->gameOverUi->Show(false);
        if (gameUi->tutorialUi) gameUi->tutorialUi->Show(false);
        if (gameUi->skinColorUi) gameUi->skinColorUi->Show(false);
    }
    LoadCurrentLevel();
}

void GameManager::Update() {
    if (Instance != this) return;
    if (Input::GetKeyDown(Key::N)) OnLevelCompleted(1, 2000, 2.0f);
}

void GameManager::SetLevelProgress(int levelProgress) {
    if (Instance != nullptr) Instance->LevelProgress = levelProgress;
    PersistentKeys::CurrentLevel.Write(levelProgress);
}

int GameManager::IncrementLevelProgress() {
    if (LevelsUntilBonusLevel <= 0) {
        LevelsUntilBonusLevel = BONUS_LEVEL_STEP;
    } else {
        ++LevelProgress;
        --LevelsUntilBonusLevel;
    }
    if (HighestLevelProgress < LevelProgress) {
        HighestLevelProgress = LevelProgress;
        PersistentKeys::HighestLevelProgress.Write(HighestLevelProgress);
    }
    PersistentKeys::CurrentLevel.Write(LevelProgress);
    return LevelProgress;
}

int GameManager::SceneNumberFor(int levelProgress) {
    // Single precision on purpose: the scene cycle is defined on floats.
    const float cycle = std::fmod(static_cast<float>(levelProgress) / 13.0f, 3.0f);
    return static_cast<int>(cycle) + 1;
}

void GameManager::LoadCurrentLevel() {
    const int scene = SceneNumberFor(LevelProgress);
    Log::Info("Loading Level: " + std::to_string(scene));
    LoadLevel(scene);
}

bool GameManager::LoadLevel(int levelNumber) {
    const std::string name = "Level_" + std::to_string(levelNumber);
    SceneManager& scenes = Engine::Current().scenes();
    if (!scenes.SceneExists(name)) return false;
    scenes.LoadScene(name);
    return true;
}

void GameManager::OnLevelLoaded(LevelManager& level) {
    if (gameUi && level.cam) gameUi->SetCam(level.cam->cam.Get());
    if (LevelProgress > 0 && level.LevelNumber % BONUS_LEVEL_STEP == 0 && gameUi) gameUi->ShowBonueLevel();
}

void GameManager::OnLevelCompleted(int endingPosition, int paintPoints, float pointsMultiplier) {
    // The results screen banks the race's points as it opens, below: the level it advances and
    // those points are saved together, so a kill between the two cannot keep one without the other.
    const KeyValueStore::Batch batch(KeyValueStore::Instance());
    IncrementLevelProgress();
    if (!gameUi) return;
    if (gameUi->levelCompleteUi) {
        gameUi->levelCompleteUi->Init(endingPosition, paintPoints, pointsMultiplier);
        gameUi->levelCompleteUi->Show(true);
    }
    if (gameUi->hudUi) gameUi->hudUi->Show(false);
}

void GameManager::OnLevelFailed() {
    const int level = LevelProgress;
    if (!gameUi) return;
    if (gameUi->hudUi) gameUi->hudUi->Show(false);
    if (gameUi->gameOverUi) {
        gameUi->gameOverUi->Show(true);
        gameUi->gameOverUi->Init(level);
    }
}

void GameManager::OnStartButtonPressed() {
    AudioManager::PlayButtonClick();
    if (!gameUi) return;
    if (gameUi->mainMenuUi) gameUi->mainMenuUi->Show(false);
    if (gameUi->skinColorUi) gameUi->skinColorUi->Show(false);
    if (gameUi->hudUi) gameUi->hudUi->Show(true);
}

void GameManager::OnContinueButtonPressed() {
    AudioManager::PlayButtonClick();
    LoadCurrentLevel();
    if (!gameUi) return;
    if (gameUi->mainMenuUi) gameUi->mainMenuUi->Show(true);
    if (gameUi->gameOverUi) gameUi->gameOverUi->Show(false);
    if (gameUi->levelCompleteUi) gameUi->levelCompleteUi->Show(false);
    if (gameUi->mainMenuUi) gameUi->mainMenuUi->Init(LevelProgress);
}

void GameManager::OnRestartPressed() {
    AudioManager::PlayButtonClick();
    LoadCurrentLevel();
    if (!gameUi) return;
    if (gameUi->gameOverUi) gameUi->gameOverUi->Show(false);
    if (gameUi->hudUi) gameUi->hudUi->Show(true);
}

std::string GameManager::LevelDataPathFor(int level) {
    if (level == 0) return "LevelData/Level_Tutorial";
    int k = level % 20;
    if (k == 0) k = 20;
    return "LevelData/Level_" + std::to_string(k);
}

std::optional<LevelData> GameManager::LoadLevelData(int level) const {
    return Resources::Load<LevelData>(LevelDataPathFor(level));
}

std::string GameManager::GetPositionString(int position) {
    const char* suffix = "th";
    const int lastTwo = position % 100;
    if (lastTwo != 11 && lastTwo != 12 && lastTwo != 13) {
        switch (position % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return std::to_string(position) + suffix;
}
