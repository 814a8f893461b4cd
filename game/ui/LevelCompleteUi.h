#pragma once
// The results screen. During the race the race director writes one time line per rider as each
// crosses the finish line. When the player's rider has come to rest the game manager hands over
// the place, paint score and multiplier and shows the screen; opening it plays a timed sequence
// that reveals the place and medal, counts the multiplied paint points, banks them towards the
// next skin colour, unlocks that colour when its price is reached and ends with the continue
// button. Hiding the screen stops the sequence.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"
#include "game/ui/BaseSccreenUi.h"

class Image;
class ParticleSystem;
class SceneObject;
class Text;

class LevelCompleteUi final : public BaseSccreenUi {
public:
    // The caption each place earns; 4th place and beyond share the last one.
    static constexpr const char* kCompliments[] = {"Master Slider", "Cool Slider", "Vanilla Slider", "Rookie Slider"};

    Ref<SceneObject> container;  // place title, compliment and medal
    Ref<Text> positionTitle;
    Ref<Text> complimentText;
    Ref<Image> medal;               // a black silhouette until revealed
    Ref<SceneObject> noMedalText;   // shown instead of a reveal from 4th place on
    Ref<ParticleSystem> confetti;
    Ref<SceneObject> button;        // continue
    std::vector<Sprite> medalSprites;      // by place, index 0 for 1st
    std::vector<Ref<Text>> playerTimeTexts;  // one results line per place, index 0 for 1st
    Ref<Text> paintScoreTitleText;
    Ref<Text> paintScoreText;
    Ref<SceneObject> skinColorUnlockTitle;
    Ref<Image> skinColorFill;              // progress towards the next colour's price
    Ref<SceneObject> skinColorFillContainer;
    Ref<Image> newSkinColor;               // swatch of a colour unlocked here
    int endingPosition = 0;                // 1-based
    float paintPoints = 0.0f;
    float paintPointsMultiplier = 0.0f;

    // Called before the screen is shown; `newEndingPosition` is 1 or more.
    void Init(int newEndingPosition, int newPaintPoints, float pointsMultiplier);
    // Starts the results sequence.
    void OnOpen() override;

    // Every line back to its ordinal and "---", white, not underlined (the race begins).
    void ResetPlayerTimes();
    // The line of a 0-based place: its ordinal in white and the time in the rider's colour,
    // underlined for the player. Places beyond the last line are not listed.
    void SetPlayerTime(int positionIndex, double time, Color color, bool underline);

    // The pop used for every reveal.
    void PunchScaleHelper(SceneObject& t);

    // How the screen prints its numbers.
    static std::string FormatRaceTime(double seconds);   // "0.00s", or "---" when not positive
    static void AppendRaceTime(std::string& out, double seconds);
    static std::string FormatCount(int points);           // "#,##": grouped, blank for 0
    static std::string FormatMultiplier(float multiplier);  // general format: 2, 1.5

private:
    Routine IShowResults();

    std::string timeLine_;  // a results line being built: riders finish in the middle of a race
};
