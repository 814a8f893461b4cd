#pragma once
// The results screen after a finished race. It keeps the race's outcome for its results
// sequence, which comes with the results rules.
#include "game/ui/BaseSccreenUi.h"

class LevelCompleteUi final : public BaseSccreenUi {
public:
    int endingPosition = 0;
    int paintPoints = 0;
    float pointsMultiplier = 1.0f;

    void Init(int newEndingPosition, int newPaintPoints, float newPointsMultiplier) {
        endingPosition = newEndingPosition;
        paintPoints = newPaintPoints;
        pointsMultiplier = newPointsMultiplier;
    }
};
