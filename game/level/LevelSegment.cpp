#include "game/level/LevelSegment.h"

#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "engine/spline/Spline.h"

void LevelSegment::RefreshSplines() {
    std::vector<Spline*> splines;
    sceneObject().GetComponentsInChildren<Spline>(splines, true);
    for (Spline* s : splines) s->Rebuild();
}

Vec3 LevelSegment::CalculateEndPosition() {
    lowestPoint = furthestPoint = transform().position();
    std::vector<Spline*> splines;
    sceneObject().GetComponentsInChildren<Spline>(splines, true);
    for (const Spline* s : splines) {
        if (s->PointCount() == 0) continue;
        const Vec3 p = s->EvaluateAtPoint(s->PointCount() - 1).position;
        if (p.x > furthestPoint.x) furthestPoint = p;
        if (p.y < lowestPoint.y) lowestPoint = p;
    }
    return furthestPoint;
}

float LevelSegment::LowestPoint() const {
    if (const SceneObject* marker = lowestPointTransform.Get()) return marker->transform().position().y;
    return lowestPoint.y;
}

Vec3 LevelSegment::CalculateEndPosition(const Template& pieceTemplate, float* lowestY) {
    // Templates are functions, so measure a copy built at the origin, inactive so none of its
    // components wake, and throw it away at once.
    Engine& engine = Engine::Current();
    engine.BeginConstruction();
    SceneObject& holder = engine.CreateObject("measure");
    holder.SetActive(false);
    SceneObject& root = engine.CreateObject(pieceTemplate.name, &holder.transform());
    if (pieceTemplate.build) pieceTemplate.build(root);
    Vec3 end(0.0f);
    float lowest = 0.0f;
    if (LevelSegment* segment = root.GetComponent<LevelSegment>()) {
        end = segment->CalculateEndPosition();
        lowest = segment->LowestPoint();
    }
    engine.EndConstruction();
    engine.DestroyNow(holder);
    engine.FlushDestroyed();
    if (lowestY) *lowestY = lowest;
    return end;
}
