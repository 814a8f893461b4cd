#pragma once
// The one long-lived controller of the game's flow: which level is played, which scene and level
// description belong to it, and the moves between screens around a race. Created with the "Main"
// scene; it and the UI root survive every later scene load.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/level/LevelData.h"

class GameUi;
class LevelManager;

class GameManager final : public Component {
public:
    // Ordinary completions between two bonus levels. At the largest int no bonus level ever
    // comes, but the countdown still runs.
    static constexpr std::int32_t BONUS_LEVEL_STEP = std::numeric_limits<std::int32_t>::max();
    static GameManager* Instance;

    int LevelProgress = 0;          // 0 is the tutorial; 1, 2, 3, ... without end
    int HighestLevelProgress = 1;   // written to the store, never read back for a decision
    int LevelsUntilBonusLevel = 0;  // not persisted: every start begins a full countdown
    Ref<GameUi> gameUi;

    void Init();
    // Sets the live instance's progress when there is one; always writes "CurrentLevel".
    static void SetLevelProgress(int levelProgress);
    int IncrementLevelProgress();
    void LoadCurrentLevel();
    // Loads "Level_<levelNumber>" when the build has it.
    bool LoadLevel(int levelNumber);
    void OnLevelLoaded(LevelManager& level);
    void OnLevelCompleted(int endingPosition, int paintPoints, float pointsMultiplier);
    void OnLevelFailed();
    void OnStartButtonPressed();
    void OnContinueButtonPressed();
    void OnRestartPressed();
    std::optional<LevelData> LoadLevelData(int level) const;

    // "1st", "2nd", "11th": a place as the screens show it.
    static std::string GetPositionString(int position);
    // The same added to the end of `out`: no allocation while `out` has room.
    static void AppendPositionString(std::string& out, int position);
    // The level scene (1, 2 or 3) and description asset for a level number.
    static int SceneNumberFor(int levelProgress);
    static std::string LevelDataPathFor(int level);
    // The descriptions (0 the tutorial, 1 to 20) tried, nearest first, when the level's own
    // cannot be built.
    static std::vector<int> LevelDataFallbacksFor(int level);

private:
    static int DescriptionNumberFor(int level);
    static std::string DescriptionPath(int description);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
