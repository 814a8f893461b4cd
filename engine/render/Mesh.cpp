/*
 * Stores vertex arrays and a triangle list, and derives bounds, normals, parts and a content hash
 * from them. Replacing an array bumps the revision; ContentHash() and Parts() remember the
 * revision they last worked from and rebuild on the next call after it moves. Bounds are instead
 * computed at once when vertices are set, and parts given through SetParts() bypass the revision
 * check. The setters don't compare array sizes, so arrays can be filled in any order and checked
 * together by Validate(). RecalculateNormals() needs both vertices and triangles in place.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstring>

#include "engine/render/RenderBackend.h"

namespace {

// splitmix64's finaliser folded over the 32-bit words of each array, with the array's length
// between arrays so that moving data from one to the next changes the hash.
std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

template <class T>
std::uint64_t HashArray(std::uint64_t h, const std::vector<T>& values) {
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "hashed as 32-bit words");
    // Hashing the length first also makes an empty array count, so data can't slide unnoticed from
    // one array into its neighbour.
    h = Mix(h, values.size());
    const std::size_t words = values.size() * sizeof(T) / sizeof(std::uint32_t);
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t word;
        // memcpy reads the float data as an integer without breaking the aliasing rules.
        std::memcpy(&word, bytes + i * sizeof word, sizeof word);
        h = Mix(h, word);
    }
    return h;
}

}  // namespace

namespace {

// The box around the vertices a run of the triangle list uses; indices out of range are left to
// Validate().
Bounds RunBounds(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& triangles, std::uint32_t first,
                 std::uint32_t count) {
    Bounds box;
    bool any = false;
    // The sum is widened to size_t before adding, so a large first plus count doesn't wrap at 32
    // bits, and is then cut to the list's end.
    const std::size_t end = std::min<std::size_t>(triangles.size(), std::size_t(first) + count);
    for (std::size_t i = first; i < end; ++i) {
        const std::uint32_t v = triangles[i];
        if (v >= vertices.size()) continue;
        // The first valid vertex replaces the default box instead of growing it; otherwise the
        // default corners would be counted as geometry. With no valid index the default box is
        // returned.
        box.min = any ? glm::min(box.min, vertices[v]) : vertices[v];
        box.max = any ? glm::max(box.max, vertices[v]) : vertices[v];
        any = true;
    }
    return box;
}

}  // namespace

Mesh::Mesh() : id_(RenderBackend::NextResourceId()) {}

Mesh::~Mesh() {
    // The backend may already be gone when the last owner lets go of a mesh, hence the test.
    if (RenderBackend* backend = RenderBackend::Current()) backend->ReleaseMesh(*this);
}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    // Parts() hands out own parts as they are, so their boxes must follow the vertices here.
    // Automatic parts need nothing: the new revision makes Parts() rebuild them.
    if (ownParts_)
        for (MeshPart& part : parts_) part.bounds = RunBounds(vertices_, triangles_, part.firstIndex, part.indexCount);
    Touch();
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    triangles_ = std::move(triangles);
    DropParts();
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    DropParts();
    Touch();
}

void Mesh::DropParts() {
    ownParts_ = false;
    parts_.clear();
    // The largest 64-bit value stands for "never built": it differs from any revision reached in
    // practice, so the next Parts() call cuts the list afresh.
    partsRevision_ = ~std::uint64_t(0);
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> sums(vertices_.size(), Vec3(0.0f));
    const std::size_t n = vertices_.size();
    // Testing t + 2 stops before an incomplete last triangle: with 7 indices, t takes 0 and 3
    // only.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised: its length is twice the area, which weights the sum.
        const Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (Vec3& s : sums) s = Math::SafeNormalize(s);
    normals_ = std::move(sums);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    bounds_.min = bounds_.max = vertices_.front();
    for (const Vec3& v : vertices_) {
        bounds_.min = glm::min(bounds_.min, v);
        bounds_.max = glm::max(bounds_.max, v);
    }
}

std::uint64_t Mesh::ContentHash() const {
    // A new mesh has revision 0 but a hashed revision of all ones, so the first call always
    // computes.
    if (hashedRevision_ == revision_) return hash_;
    std::uint64_t h = 0;
    h = HashArray(h, vertices_);
    h = HashArray(h, normals_);
    h = HashArray(h, uv_);
    h = HashArray(h, colors_);
    h = HashArray(h, triangles_);
    hash_ = h;
    hashedRevision_ = revision_;
    return hash_;
}

const std::vector<MeshPart>& Mesh::Parts() const {
    if (ownParts_ || partsRevision_ == revision_) return parts_;
    partsRevision_ = revision_;
    parts_.clear();
    // Integer division drops leftover indices: 1000 becomes 999.
    const auto indexCount = static_cast<std::uint32_t>(triangles_.size() / 3 * 3);
    if (indexCount == 0) return parts_;
    const std::uint32_t run = kPartTriangles * 3;
    // A run is 512 × 3 = 1536 indices, so the list is cut from 3072 on. Below that, the single
    // part reuses the mesh's whole box. With 3999 indices the loop makes runs of 1536, 1536 and
    // 927.
    if (indexCount < 2 * run) {
        parts_.push_back({0, indexCount, 0, 0, bounds_});
        return parts_;
    }
    for (std::uint32_t first = 0; first < indexCount; first += run) {
        const std::uint32_t count = std::min(run, indexCount - first);
        parts_.push_back({first, count, 0, 0, RunBounds(vertices_, triangles_, first, count)});
    }
    return parts_;
}

void Mesh::SetParts(std::vector<MeshPart> parts) {
    // The boxes come from the full-detail run alone; the far run isn't measured. The revision
    // stays put, since no vertex or index changes.
    for (MeshPart& part : parts) part.bounds = RunBounds(vertices_, triangles_, part.firstIndex, part.indexCount);
    parts_ = std::move(parts);
    ownParts_ = true;
}

std::string Mesh::Validate() const {
    const std::size_t n = vertices_.size();
    const std::string label = name.empty() ? std::string("mesh") : "mesh '" + name + "'";
    if (!normals_.empty() && normals_.size() != n)
        return label + ": " + std::to_string(normals_.size()) + " normals for " + std::to_string(n) + " vertices";
    if (!uv_.empty() && uv_.size() != n)
        return label + ": " + std::to_string(uv_.size()) + " uvs for " + std::to_string(n) + " vertices";
    if (!colors_.empty() && colors_.size() != n)
        return label + ": " + std::to_string(colors_.size()) + " colours for " + std::to_string(n) + " vertices";
    if (triangles_.size() % 3 != 0)
        return label + ": " + std::to_string(triangles_.size()) + " triangle indices, not a multiple of 3";
    for (std::uint32_t i : triangles_)
        if (i >= n) return label + ": index " + std::to_string(i) + " out of range (" + std::to_string(n) + " vertices)";
    if (ownParts_) {
        // The 64-bit parameters keep first + count from wrapping. An absent far run, 0 and 0,
        // passes all three tests.
        auto fits = [&](std::uint64_t first, std::uint64_t count) {
            return first % 3 == 0 && count % 3 == 0 && first + count <= triangles_.size();
        };
        for (std::size_t p = 0; p < parts_.size(); ++p)
            if (!fits(parts_[p].firstIndex, parts_[p].indexCount) || !fits(parts_[p].farFirstIndex, parts_[p].farIndexCount))
                return label + ": part " + std::to_string(p) + " is not whole triangles within the " +
                       std::to_string(triangles_.size()) + " indices";
    }
    return {};
}
