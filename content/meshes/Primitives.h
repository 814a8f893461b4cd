#pragma once
// Low-poly building blocks for the game's procedural models: flat-shaded boxes, cylinders, cones
// and spheres, appended into one mesh under a placement so a model is one draw. Every face is
// wound to face away from the solid (front faces outward, as the renderer expects).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

class Mesh;

// Where a shape goes: a local pose applied to its vertices.
struct MeshPlace {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

class MeshBuilder {
public:
    using Place = MeshPlace;

    MeshBuilder& Box(Vec3 size, Color color, const Place& place = {});
    // Along local y, centred at the origin.
    MeshBuilder& Cylinder(float radius, float height, int sides, Color color, const Place& place = {});
    // Base at y = 0, apex at y = height.
    MeshBuilder& Cone(float radius, float height, int sides, Color color, const Place& place = {});
    MeshBuilder& Sphere(float radius, int rings, int sides, Color color, const Place& place = {});
    // One triangle, turned so its front faces away from `inside`.
    MeshBuilder& Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Color color, const Place& place = {});

    int TriangleCount() const { return static_cast<int>(vertices_.size() / 3); }
    std::shared_ptr<Mesh> Build(const char* name) const;

private:
    void Face(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Color color);

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Color> colors_;
};
