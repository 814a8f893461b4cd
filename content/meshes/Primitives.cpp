/*
 * Shapes are made of loose triangles: each shape method works out corner points, places them with
 * Apply and hands them to Face, which fixes the facing and appends three vertices sharing one
 * normal and colour. No vertex is shared between triangles, which keeps the shading flat. Calls
 * add to the same three parallel vectors, and Build copies these into a new mesh without clearing
 * them, so a builder can be extended and built again.
 */
#include "content/meshes/Primitives.h"

#include <cmath>

#include "engine/render/Mesh.h"

namespace {

constexpr float kTau = 6.28318530718f;

// Scale comes before rotation, so it stretches a shape along its own axes, not its parent's.
Vec3 Apply(const MeshPlace& p, Vec3 v) { return p.position + p.rotation * (p.scale * v); }

}  // namespace

// The corners may come in either winding. The normal is tested against the direction from `inside`
// to the triangle's centre, after placement, so a mirroring scale is handled too.
void MeshBuilder::Face(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Color color) {
    Vec3 n = glm::cross(b - a, c - a);
    // A collapsed triangle has no direction to normalize. Sphere's top ring makes one per side,
    // where a and b are both the pole.
    if (glm::length(n) < 1e-9f) return;
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        // Swapping two corners reverses the cross product, so the normal has to be negated with
        // it.
        std::swap(b, c);
        n = -n;
    }
    n = glm::normalize(n);
    for (const Vec3 v : {a, b, c}) {
        vertices_.push_back(v);
        normals_.push_back(n);
        colors_.push_back(color);
    }
}

MeshBuilder& MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Color color, const Place& place) {
    Face(Apply(place, a), Apply(place, b), Apply(place, c), Apply(place, inside), color);
    return *this;
}

MeshBuilder& MeshBuilder::Box(Vec3 size, Color color, const Place& place) {
    const Vec3 h = size * 0.5f;
    Vec3 corner[8];
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        corner[i] = Apply(place, Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    const Vec3 centre = Apply(place, Vec3(0.0f));
    // Corners go round each quad's edge, so q[0] to q[2] is a diagonal that splits it cleanly.
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        Face(corner[q[0]], corner[q[1]], corner[q[2]], centre, color);
        Face(corner[q[0]], corner[q[2]], corner[q[3]], centre, color);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, int sides, Color color, const Place& place) {
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const Vec3 centre = Apply(place, Vec3(0.0f));
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius);
        const Vec3 p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        const Vec3 b0 = Apply(place, p0 + Vec3(0, y0, 0)), b1 = Apply(place, p1 + Vec3(0, y0, 0));
        const Vec3 t0 = Apply(place, p0 + Vec3(0, y1, 0)), t1 = Apply(place, p1 + Vec3(0, y1, 0));
        // Each side adds two wall triangles and one for each cap, so 12 sides make 48.
        Face(b0, b1, t1, centre, color);
        Face(b0, t1, t0, centre, color);
        Face(Apply(place, Vec3(0, y1, 0)), t0, t1, centre, color);
        Face(Apply(place, Vec3(0, y0, 0)), b0, b1, centre, color);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cone(float radius, float height, int sides, Color color, const Place& place) {
    // This must lie off the base plane: from a point on it, the base triangles' facing test would
    // come to zero and decide nothing.
    const Vec3 inside = Apply(place, Vec3(0, height * 0.25f, 0));
    const Vec3 apex = Apply(place, Vec3(0, height, 0));
    const Vec3 base = Apply(place, Vec3(0.0f));
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 p0 = Apply(place, Vec3(std::cos(a0) * radius, 0, std::sin(a0) * radius));
        const Vec3 p1 = Apply(place, Vec3(std::cos(a1) * radius, 0, std::sin(a1) * radius));
        Face(p0, p1, apex, inside, color);
        Face(base, p0, p1, inside, color);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int rings, int sides, Color color, const Place& place) {
    const Vec3 centre = Apply(place, Vec3(0.0f));
    auto at = [&](int ring, int side) {
        const float theta = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = kTau * static_cast<float>(side) / static_cast<float>(sides);
        return Apply(place, radius * Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            Face(a, b, c, centre, color);
            Face(a, c, d, centre, color);
        }
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(const char* name) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetColors(colors_);
    // Vertices were appended in threes in drawing order, so the index list simply counts up.
    std::vector<std::uint32_t> triangles(vertices_.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<std::uint32_t>(i);
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}
