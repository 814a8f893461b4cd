#pragma once
// The race director of one level scene. Before its first frame it registers with the game
// manager, has the loader build the track, decides how many bots race, colours every rider and
// points the camera at the player; the first press starts the race. It ranks the riders every
// fixed step, feeds the HUD every frame, and reports the result when the player comes to rest.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Avatar;
class Bot;
class FinishLineTrigger;
class GameCamera;
class GameManager;
class GameUi;
class LevelLoader;
class ParticleSystem;
class SkinColorManager;

class LevelManager final : public Component {
public:
    static constexpr const char* kTutorialText =
        "How to play:\n<align=left>\n1 - Hold the screen to go fast.\n2 - Release to jump.\n3 - Have fun!";

    static LevelManager* Instance;

    int LevelNumber = 1;  // replaced by the game manager's progress at start-up; 0 is the tutorial
    Ref<GameCamera> cam;
    Ref<Avatar> playerAvatar;
    std::vector<Ref<Bot>> bots;  // the bots the scene built, then exactly the racing bots
    Ref<LevelLoader> levelLoader;
    std::vector<Avatar*> avatars;  // every rider of the race, in ranking order
    Ref<FinishLineTrigger> finishLine;
    Ref<ParticleSystem> confetti;
    Ref<GameManager> manager;
    Ref<GameUi> gameUi;
    Ref<SkinColorManager> skinColorManager;
    bool raceStarted = false;

    // Bots racing at a level: none in the tutorial, 19 every sixth level, 3 otherwise.
    static int BotCountFor(int level);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Init();
    void SetBots();
    void UpdateSkinColor(Color newColor);
    void ColorBots();
    void KeepBotsOffPlayerColor();
    void RaceStarted();
    void OnInputDown();
    void OnInputUp();
    void RefreshAvatarsPosition();
    void UnsubFromInput();
    void OnAvatarCrossedFinishLine(Avatar* avatar);
    void OnAvatarFinishedRaceSlide(Avatar* avatar);

    std::vector<int> botColorIndices_;  // palette index of each racing bot, in `bots` order
};
