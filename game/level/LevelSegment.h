#pragma once
// The root of a track piece: where the piece ends and how low it reaches, from its rails.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class LevelSegment final : public Component {
public:
    Vec3 lowestPoint{0.0f};
    Vec3 furthestPoint{0.0f};
    Ref<SceneObject> lowestPointTransform;  // marks the lowest point explicitly when set

    // Rebuilds every spline of the piece at once.
    void RefreshSplines();
    // The end of the piece: the end of the rail reaching furthest along +x. Also stores the
    // lowest rail end.
    Vec3 CalculateEndPosition();
    float LowestPoint() const;

    // The same answers for a template that is not in the scene, relative to its origin.
    static Vec3 CalculateEndPosition(const struct Template& pieceTemplate, float* lowestY = nullptr);
};
