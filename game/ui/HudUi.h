#pragma once
// The in-race overlay: the current and next level at the two ends of a progress bar, a marker
// travelling along it, and the player's paint score. It has no logic of its own; the race
// director feeds it every frame.
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "game/ui/BaseSccreenUi.h"

class Image;
class SceneObject;
class Text;

class HudUi final : public BaseSccreenUi {
public:
    Ref<Text> currentLevelText;
    Ref<Text> nextLevelText;
    Ref<Text> paintScore;
    Ref<Image> progressFill;           // filled horizontally
    Ref<SceneObject> progressFillFrom;  // where the marker stands at progress 0
    Ref<SceneObject> progressFillTo;    // and at progress 1
    Ref<SceneObject> fillNode;          // the marker

    void Init(int level);
    // `t` is the fraction of the track covered; values outside 0..1 pin the marker at an end.
    void SetProgressT(float t);
    void SetPaintScore(int score);
    void SetPaintScoreTextColor(Color color);
    void SetLevelFillColor(Color color);
};
