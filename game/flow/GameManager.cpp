/*
 * Decides which level is current and leads the player through menu, race and results. Awake claims
 * the single instance, and Init restores progress, shows the menu and loads the scene. Completing
 * a race advances and stores LevelProgress at once, but the next scene loads when Continue is
 * pressed; failing leaves progress alone, so Continue and Restart reload the same level. Scene and
 * track description follow from the level number in separate cycles.
 */
#include "game/flow/GameManager.h"

#include <charconv>
#include <cmath>
#include <limits>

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

// The objects are marked to outlive scene loads before Init, because Init ends by loading the
// level scene. A duplicate returns before that, so it neither rereads progress nor loads a scene.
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

// A duplicate destroyed by Awake never became the instance, so its end must not clear the pointer
// to the live manager.
void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::Init() {
    Haptics::Instance().SetEnabled(false);
    Application::Instance().SetTargetFrameRate(60);
    HighestLevelProgress = PersistentKeys::HighestLevelProgress.Read();
    LevelProgress = PersistentKeys::CurrentLevel.Read();
    if (LevelProgress < 0) {
        // No level below the tutorial exists; the stored value stays for whoever looks at it.
        Log::Error("GameManager: stored CurrentLevel " + std::to_string(LevelProgress) + " is below 0; playing level " +
                   std::to_string(PersistentKeys::CurrentLevel.defaultValue));
        LevelProgress = PersistentKeys::CurrentLevel.defaultValue;
    }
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

// At zero the countdown is refilled and the level stays where it is. With a step of 3, three calls
// advance the level, the fourth does not and the fifth does again. CurrentLevel is written either
// way, the highest level just when it grows.
int GameManager::IncrementLevelProgress() {
    if (LevelsUntilBonusLevel <= 0) {
        LevelsUntilBonusLevel = BONUS_LEVEL_STEP;
    } else {
        // The last level number is played again and again rather than wrapping below the tutorial.
        if (LevelProgress < std::numeric_limits<int>::max()) ++LevelProgress;
        --LevelsUntilBonusLevel;
    }
    if (HighestLevelProgress < LevelProgress) {
        HighestLevelProgress = LevelProgress;
        PersistentKeys::HighestLevelProgress.Write(HighestLevelProgress);
    }
    PersistentKeys::CurrentLevel.Write(LevelProgress);
    return LevelProgress;
}

// Thirteen levels share a scene and the cycle restarts after 39: level 12 gives 0.92 and scene 1,
// level 13 gives 1.0 and scene 2, level 38 gives 2.92 and scene 3, level 39 wraps to 0 and scene
// 1.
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
    // The progress test keeps the tutorial out. With the step at the largest int, a positive level
    // number leaves a remainder of 0 only when it equals that int.
    if (LevelProgress > 0 && level.LevelNumber % BONUS_LEVEL_STEP == 0 && gameUi) gameUi->ShowBonueLevel();
}

void GameManager::OnLevelCompleted(int endingPosition, int paintPoints, float pointsMultiplier) {
    // The results screen banks the race's points as it opens, below: the level it advances and
    // those points are saved together, so a kill between the two cannot keep one without the other.
    const KeyValueStore::Batch batch(KeyValueStore::Instance());
    // Comes before the check of gameUi, so progress is stored even without a UI.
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

// No level is loaded here: Init or the last Continue has already asked for it.
void GameManager::OnStartButtonPressed() {
    AudioManager::PlayButtonClick();
    if (!gameUi) return;
    if (gameUi->mainMenuUi) gameUi->mainMenuUi->Show(false);
    if (gameUi->skinColorUi) gameUi->skinColorUi->Show(false);
    if (gameUi->hudUi) gameUi->hudUi->Show(true);
}

// A completed race has already advanced LevelProgress, so the same load serves the next level and
// a retry after failure. The HUD needs no hiding, since both race endings hid it.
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

// Level 0 keeps the tutorial to itself; the others cycle through 1 to 20. Level 20 leaves
// remainder 0, which would pick the tutorial, so it becomes 20, and level 21 starts again at 1.
int GameManager::DescriptionNumberFor(int level) {
    if (level == 0) return 0;
    int k = level % 20;
    if (k == 0) k = 20;
    return k;
}

std::string GameManager::DescriptionPath(int description) {
    if (description == 0) return "LevelData/Level_Tutorial";
    return "LevelData/Level_" + std::to_string(description);
}

std::string GameManager::LevelDataPathFor(int level) { return DescriptionPath(DescriptionNumberFor(level)); }

// A description is usable when it loads and has at least one segment. If no fallback is usable
// either, the first result is returned, so the caller must expect nothing at all or a level
// without segments.
std::optional<LevelData> GameManager::LoadLevelData(int level) const {
    const std::string wanted = LevelDataPathFor(level);
    std::optional<LevelData> data = Resources::Load<LevelData>(wanted);
    if (data && !data->Segments.empty()) return data;
    // A level nobody can ride (a broken or missing file, no usable piece) would stop the player
    // for good: the nearest description that builds a track stands in, and the log names both.
    for (const int candidate : LevelDataFallbacksFor(level)) {
        const std::string path = DescriptionPath(candidate);
        std::optional<LevelData> stand = Resources::Load<LevelData>(path);
        if (!stand || stand->Segments.empty()) continue;
        Log::Error("GameManager: level description " + wanted + " cannot be used; building " + path + " instead");
        return stand;
    }
    Log::Error("GameManager: level description " + wanted + " cannot be used and no other one can either");
    return data;
}

std::vector<int> GameManager::LevelDataFallbacksFor(int level) {
    // Description numbers 1 to 20 outward from the wanted one, the lower first on a tie; the
    // tutorial's nearest is description 1.
    const int k = DescriptionNumberFor(level);
    std::vector<int> order;
    // For description 3 the order is 2, 4, 1, 5, 6, 7 and so on to 20. Distance starts at 1 so the
    // wanted one is not tried again, and runs to 20 so that the tutorial, at 0, still reaches
    // description 20.
    for (int distance = 1; distance <= 20; ++distance)
        for (const int candidate : {k - distance, k + distance})
            if (candidate >= 1 && candidate <= 20) order.push_back(candidate);
    return order;
}

std::string GameManager::GetPositionString(int position) {
    std::string out;
    AppendPositionString(out, position);
    return out;
}

void GameManager::AppendPositionString(std::string& out, int position) {
    const char* suffix = "th";
    const int lastTwo = position % 100;
    // 11, 12 and 13 keep "th" in every hundred, so the last two digits are tested before the last
    // one: 111 gives "111th", 121 gives "121st".
    if (lastTwo != 11 && lastTwo != 12 && lastTwo != 13) {
        switch (position % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    char digits[16];
    // to_chars writes no terminating zero, so the end pointer it returns bounds the append.
    // Sixteen characters cover a 32-bit int, which needs at most 11 with its sign.
    const auto end = std::to_chars(digits, digits + sizeof digits, position).ptr;
    out.append(digits, end);
    out += suffix;
}
