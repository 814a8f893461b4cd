/*
 * Builds the track over many frames in one routine, which walks the segment list and starts each
 * piece where the one before it ended. The fog height is worked out first, from the templates
 * alone; each step then places a split if the lane count changes, the piece in one or four lanes,
 * its floor and its decorations. Coin rows run as routines of their own, so the build does not
 * wait for them. The finish line is hidden at the start and shown again once the last piece
 * stands.
 */
#include "game/level/LevelLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "game/level/Fog.h"
#include "game/level/LevelSegment.h"
#include "game/race/FinishLineTrigger.h"

void LevelLoader::LoadLevel(LevelData newLevelData) {
    levelData = std::move(newLevelData);
    // Cleared before the routine starts, because an empty level sets it true again without waiting
    // a frame.
    built_ = false;
    StartRoutine(ILoadLevel());
}

LevelSegment& LevelLoader::CreateLevelSegment(const Template& piece, Vec3 position) {
    SceneObject& root = Instantiate(piece, position);
    LevelSegment* segment = root.GetComponent<LevelSegment>();
    if (!segment) {
        // Every piece carries one; a piece built without it still joins the track at its origin.
        Log::Error("track piece " + piece.name + " has no LevelSegment");
        segment = &root.AddComponent<LevelSegment>();
    }
    // The piece's splines were built as their points were set: building them again here would
    // give the same curves for twice the work.
    return *segment;
}

Routine LevelLoader::ILoadLevel() {
    if (finishLine) finishLine->sceneObject().SetActive(false);
    // This reference is held across the frames of the build, so levelData must not be replaced
    // before the routine ends.
    const std::vector<SegmentData>& segments = levelData.Segments;
    if (segments.empty()) {
        built_ = true;
        co_return;
    }
    Vec3 end(0.0f);
    Vec3 previousEnd(0.0f);
    // Taken from the first entry itself, so no split is placed in front of the first piece.
    bool previousSingleLane = segments.front().singleLane;
    SetFog();

    for (const SegmentData& entry : segments) {
        const Template& piece = *entry.segment;
        if (entry.singleLane != previousSingleLane) {
            // z = 3 is the middle of the four lanes, which lie at 0, 2, 4 and 6.
            Instantiate(entry.singleLane ? splitEnterPrefab : splitExitPrefab, Vec3(end.x, end.y, 3.0f));
            co_await NextFrame{};
        }
        LevelSegment* last = nullptr;
        if (entry.singleLane) {
            Ref<LevelSegment> single = CreateLevelSegment(piece, Vec3(end.x, end.y, 3.0f));
            co_await NextFrame{};
            co_await NextFrame{};
            // The Ref is tested after the waits, since the piece may have been destroyed in
            // between.
            if (levelData.AllowCoins && single) AttemptAddingCoinsToSegment(*single);
            co_await NextFrame{};
            last = single.Get();
        } else {
            Ref<LevelSegment> laneZero = CreateLevelSegment(piece, Vec3(end.x, end.y, 0.0f));
            co_await NextFrame{};
            co_await NextFrame{};
            if (levelData.AllowCoins && laneZero) AttemptAddingCoinsToSegment(*laneZero);
            for (int lane = 1; lane <= 3; ++lane)
                last = &CreateLevelSegment(piece, Vec3(end.x, end.y, 2.0f * static_cast<float>(lane)));
            co_await NextFrame{};
        }
        if (!last) co_return;  // the level went away under the build
        // Has to come before LowestPoint, which returns the height stored by this call when the
        // piece has no marker.
        end = last->CalculateEndPosition();
        AddBaseFloor(previousEnd, end, last->LowestPoint());
        previousSingleLane = entry.singleLane;
        previousEnd = end;
    }

    if (finishLine) {
        Transform& area = finishLine->transform();
        area.SetPosition(Vec3(end.x, end.y, area.position().z));
        finishLine->sceneObject().SetActive(true);
        finishLine->DistributeFinishLineSegments();
    }
    built_ = true;
}

void LevelLoader::AttemptAddingCoinsToSegment(LevelSegment& segment) {
    if (Random::Value() < 0.15f) StartRoutine(_CoinHelper(segment));
}

// Tries five spots two units apart: a piece at x = 40 with a random offset of 3 gets rays at 43,
// 45, 47, 49 and 51. A ray that hits nothing leaves a gap in the row.
Routine LevelLoader::_CoinHelper(Ref<LevelSegment> segment) {
    co_await NextFrame{};
    co_await NextFrame{};
    co_await NextFrame{};
    if (!segment) co_return;
    const Vec3 start = segment->transform().position();
    float x = start.x + Random::Range(0.0f, 5.0f);
    const float rayHeight = start.y + 100.0f;
    for (int i = 0; i < 5; ++i) {
        const auto hit = PhysicsWorld::Get().Raycast(Vec3(x, rayHeight, start.z), Vec3(0, -1, 0), 500.0f);
        if (hit) Instantiate(coinPrefab).transform().SetPosition(hit->point + hit->normal);
        x += 2.0f;
    }
}

void LevelLoader::AddBaseFloor(Vec3 start, Vec3 end, float y) {
    SceneObject& floor = Instantiate(baseFloorPrefab);
    const float templateZ = floor.transform().localScale().z;
    // A piece running from x = 20 to x = 50 gets an x scale of 30 and a centre at 35.
    floor.transform().SetLocalScale(Vec3(end.x - start.x, 1.0f, templateZ));
    floor.transform().SetPosition(Vec3((start.x + end.x) * 0.5f, y - 0.5f, 3.0f));
    PopulateSetDressingPrefabs(start.x, end.x, y);
}

void LevelLoader::PopulateSetDressingPrefabs(float fromX, float toX, float y) {
    if (setDressings.empty()) return;
    const float length = toX - fromX;
    // The negated test also turns away a NaN length, with which neither exit of the loop below
    // would be taken.
    if (!(length > 1.0f)) return;
    float a = 1.0f;
    // The next item's stretch begins at a and has its centre at c. Over a length of 20, an item
    // taking 6 fills 1 to 7 around 4, and a gap of 2 lets the next begin at 9. The first item
    // drawn that does not fit ends the row, even if a shorter one would still have room.
    for (;;) {
        const SetDressing& d = setDressings[static_cast<std::size_t>(Random::Range(0, static_cast<int>(setDressings.size())))];
        const float h = d.distanceAllowed * 0.5f;
        const float c = a + h;
        if (c + h > length) return;
        const float o = Random::Range(d.zOffsetRange.x, d.zOffsetRange.y);
        Vec3 position(fromX + c, y, 9.0f + o);
        float sideYaw = 90.0f;
        if (Random::Value() < setDressingRightSpawnChance) {
            position.z = -2.0f - o;
            sideYaw = -90.0f;
        }
        // The template's own pose is what its builder left on the root; keep its tilt.
        SceneObject& item = Instantiate(d.prefab);
        const Vec3 euler = item.transform().localEulerAngles();
        item.transform().SetPosition(position);
        float yaw = d.faceCenter ? sideYaw : euler.y;
        // Added to items that face the centre as well, so one that must stay square to the track
        // needs a rotationRange of zero.
        yaw += Random::Range(d.rotationRange.x, d.rotationRange.y);
        item.transform().SetRotation(Math::EulerToQuat(Vec3(euler.x, yaw, euler.z)));
        const float s = Random::Range(d.scaleRange.x, d.scaleRange.y);
        item.transform().SetLocalScale(Vec3(s));
        a = c + h + Random::Range(1.0f, 4.0f);
        if (a >= length) return;
    }
}

// Each piece's low is relative to its own origin, so the end heights before it are added up. Two
// pieces with lows of -4 and -5, the first ending at -3, reach -4 and -8, which puts the fog at
// -9.5. The search starts from 0, so the target is at most -1.5.
void LevelLoader::SetFog() {
    float lowest = 0.0f;
    float height = 0.0f;
    for (const SegmentData& entry : levelData.Segments) {
        float pieceLowest = 0.0f;
        const float e = LevelSegment::CalculateEndPosition(*entry.segment, &pieceLowest).y;
        lowest = std::min(lowest, height + pieceLowest);
        height += e;
    }
    const float target = lowest - 1.5f;
    if (!fog) return;
    Vec3 p = fog->transform().position();
    p.y = target;
    fog->transform().SetPosition(p);
    fog->SetYTarget(target);
}
