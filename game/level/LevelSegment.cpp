#include "game/level/LevelSegment.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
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

namespace {

struct PieceMeasure {
    Vec3 end{0.0f};
    float lowest = 0.0f;
};

// Templates are functions, so measure a copy built at the origin, inactive so none of its
// components wake, and throw it away at once.
PieceMeasure Measure(const Template& pieceTemplate) {
    Engine& engine = Engine::Current();
    engine.BeginConstruction();
    SceneObject& holder = engine.CreateObject("measure");
    holder.SetActive(false);
    SceneObject& root = engine.CreateObject(pieceTemplate.name, &holder.transform());
    if (pieceTemplate.build) pieceTemplate.build(root);
    PieceMeasure out;
    if (LevelSegment* segment = root.GetComponent<LevelSegment>()) {
        out.end = segment->CalculateEndPosition();
        out.lowest = segment->LowestPoint();
    }
    engine.EndConstruction();
    engine.DestroyNow(holder);
    engine.FlushDestroyed();
    return out;
}

// A registered piece builds the same tree every time, so each is measured once while the
// registry stays as it is: a level's fog needs every piece's measure in its first frame.
const PieceMeasure& MeasureOfRegistered(const Template& pieceTemplate) {
    static std::unordered_map<const Template*, PieceMeasure> measures;
    static std::uint64_t generation = TemplateRegistry::Generation();
    if (generation != TemplateRegistry::Generation()) {
        measures.clear();
        generation = TemplateRegistry::Generation();
    }
    const auto it = measures.find(&pieceTemplate);
    if (it != measures.end()) return it->second;
    return measures.emplace(&pieceTemplate, Measure(pieceTemplate)).first->second;
}

}  // namespace

Vec3 LevelSegment::CalculateEndPosition(const Template& pieceTemplate, float* lowestY) {
    // Only the registry's own templates stay what they are; any other is measured afresh.
    const bool registered = TemplateRegistry::Find(pieceTemplate.name) == &pieceTemplate;
    const PieceMeasure measure = registered ? MeasureOfRegistered(pieceTemplate) : Measure(pieceTemplate);
    if (lowestY) *lowestY = measure.lowest;
    return measure.end;
}
