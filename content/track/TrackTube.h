#pragma once
// The tube of one rail: its cross-section and the generated half-pipe mesh, in the rail object's
// local space (the same space as the rail's Spline). Lane copies of a piece share one mesh. The
// renderer, the painter and the floor collider take their geometry from here.
#include <memory>

#include "content/meshes/TubeMesh.h"
#include "engine/scene/Component.h"

class TrackTube final : public Component {
public:
    TubeShape shape;
    std::shared_ptr<const TubeMesh> mesh;

    float Width() const { return shape.Width(); }
};
