#pragma once
// Turns a level description into the track, a few frames per piece: pieces end to end (four lanes
// side by side or one wide middle lane), split objects where the lane count changes, a floor slab
// and decorations along every piece, now and then a row of coins, the fog below the lowest point,
// and the finish area moved to the end. The race may start while pieces are still being added.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/level/LevelData.h"

class FinishLineTrigger;
class Fog;
class LevelSegment;

class LevelLoader final : public Component {
public:
    struct SetDressing {
        Template prefab;
        float distanceAllowed = 0.0f;  // length along the track one item takes
        bool faceCenter = false;       // turn to face across the track
        Vec2 zOffsetRange{-1.0f, 1.0f};
        Vec2 rotationRange{0.0f, 360.0f};  // extra yaw, degrees
        Vec2 scaleRange{1.0f, 1.0f};
    };

    FinishLineTrigger* finishLine = nullptr;
    Template splitEnterPrefab;
    Template splitExitPrefab;
    Template coinPrefab;
    Template baseFloorPrefab;
    Fog* fog = nullptr;
    float setDressingRightSpawnChance = 0.5f;
    std::vector<SetDressing> setDressings;
    LevelData levelData;

    void LoadLevel(LevelData newLevelData);
    LevelSegment& CreateLevelSegment(const Template& piece, Vec3 position);
    void AttemptAddingCoinsToSegment(LevelSegment& segment);
    void AddBaseFloor(Vec3 start, Vec3 end, float y);
    void PopulateSetDressingPrefabs(float fromX, float toX, float y);
    void SetFog();

    // True once the build routine has finished (or found nothing to build).
    bool IsBuilt() const { return built_; }

private:
    Routine ILoadLevel();
    Routine _CoinHelper(Ref<LevelSegment> segment);

    bool built_ = false;
};
