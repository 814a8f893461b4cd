#pragma once
// Triangle geometry kept on the CPU. Every setter bumps the revision; the backend re-uploads a
// mesh whose revision moved on since it last drew it. Front faces wind clockwise seen from the
// front (left-handed world), so RecalculateNormals takes cross(b − a, c − a) per triangle.
// Normals, uvs and colours are optional: empty, or one per vertex.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

// A stretch of a mesh's surface: a run of its triangle list with the box around the run's
// vertices (local space) and, optionally, a run of fewer triangles covering the same stretch,
// drawn instead where the part is at least Mesh::farDistance from the eye.
struct MeshPart {
    std::uint32_t firstIndex = 0;  // into triangles()
    std::uint32_t indexCount = 0;
    std::uint32_t farFirstIndex = 0;
    std::uint32_t farIndexCount = 0;  // 0: no far run
    Bounds bounds;
};

class Mesh {
public:
    // Triangles per part (see Parts()).
    static constexpr std::uint32_t kPartTriangles = 512;

    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

    // Setting vertices recomputes the bounds.
    void SetVertices(std::vector<Vec3> vertices);
    void SetNormals(std::vector<Vec3> normals);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> colors);
    // Three indices per triangle.
    void SetTriangles(std::vector<std::uint32_t> triangles);
    void Clear();

    // Smooth normals: each vertex gets the normalised sum of its triangles' area-weighted
    // normals (share vertices for smooth shading, split them for flat low-poly faces).
    void RecalculateNormals();
    void RecalculateBounds();
    // Local-space box around the vertices.
    const Bounds& bounds() const { return bounds_; }

    // The parts the renderer culls one by one, so it can leave out the stretches of a long mesh
    // that the camera cannot see (a tube whose triangles run along the track). Unless SetParts
    // gave them, the triangle list cut in its own order into runs of kPartTriangles triangles;
    // a mesh of fewer than two runs' worth is one part, an empty one has none. Kept up to date
    // with the mesh.
    const std::vector<MeshPart>& Parts() const;
    // Parts of the mesh's own making (their boxes are filled in here), typically with far runs
    // that sit in the triangle list after the full-detail ones. Set them after the triangles:
    // setting the triangles or clearing drops them. Validate() reports runs out of range.
    void SetParts(std::vector<MeshPart> parts);
    bool HasOwnParts() const { return ownParts_; }
    // From this distance on, parts draw their far runs.
    float farDistance = std::numeric_limits<float>::infinity();

    // Empty text when the mesh is drawable: attribute counts match, indices are in range and
    // come in threes. Otherwise what is wrong, for the backend's error line.
    std::string Validate() const;

    std::uint64_t id() const { return id_; }
    std::uint64_t revision() const { return revision_; }
    // A 64-bit hash of everything drawn (vertices, normals, uvs, colours, triangles), worked out
    // again only after a change: meshes built alike from the same recipe hash alike, so the
    // renderer can draw them as one.
    std::uint64_t ContentHash() const;

private:
    void Touch() { ++revision_; }
    void DropParts();

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
    mutable std::uint64_t hash_ = 0;
    mutable std::uint64_t hashedRevision_ = ~std::uint64_t(0);
    mutable std::vector<MeshPart> parts_;
    mutable std::uint64_t partsRevision_ = ~std::uint64_t(0);
    bool ownParts_ = false;
};
