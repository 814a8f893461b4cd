/*
 * Keeps device copies of meshes, textures and render targets in maps keyed by resource id, made on
 * first use. A caller goes through one of the Prepare overloads just before drawing; those for
 * meshes and textures compare the stored revision with the resource's own and upload again only
 * when they differ. Release drops one entry, and the destructor drops whatever is left. The free
 * functions at the end build and tear down framebuffers, both for the cache and for callers that
 * hold a target themselves. All of it works on the current GL context.
 */
#include "engine/render/gl/GpuResources.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/ShaderSources.h"

namespace {

// Interleaved vertex: position 3, normal 3, uv 2, colour 4.
constexpr int FloatsPerVertex = 12;

GLint WrapOf(TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Repeat: return GL_REPEAT;
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    }
    // Reached only by a value outside the enum, which then tiles.
    return GL_REPEAT;
}

}  // namespace

bool ReadTargetPixels(const GpuTarget& target, int x, int y, int w, int h, std::uint8_t* rgba) {
    // glReadPixels leaves pixels outside the framebuffer undefined without raising an error, so
    // the rectangle is checked first. In a target 64 wide, x = 60 passes with w = 4 and fails with
    // w = 5.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > target.width || y + h > target.height) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // Rows land w * 4 bytes apart without padding, so `rgba` must have room for w * h * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

GpuResources::GpuResources() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // GL's default minifying filter expects mipmaps; with only level 0 present the texture would
    // be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuResources::~GpuResources() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vertexArray);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    for (auto& [id, t] : targets_) DestroyTarget(t);
    glDeleteTextures(1, &white_);
}

// Packs the mesh into one interleaved vertex buffer and one index buffer. The returned pointer
// survives later insertions, because unordered_map does not move its elements, and ends with
// Release of that mesh.
const GpuMesh* GpuResources::Prepare(const Mesh& mesh) {
    auto found = meshes_.find(mesh.id());
    if (found != meshes_.end() && found->second.revision == mesh.revision())
        return found->second.indexCount > 0 ? &found->second : nullptr;

    GpuMesh& gpu = meshes_[mesh.id()];
    // The revision and a zero count are stored before anything can fail. A malformed or empty mesh
    // is thus remembered as undrawable, and the early return above answers nullptr without
    // validating it again until its revision changes.
    gpu.revision = mesh.revision();
    gpu.indexCount = 0;
    const std::string problem = mesh.Validate();
    if (!problem.empty()) {
        if (reported_.insert(problem).second) Log::Error("Renderer skips " + problem);
        return nullptr;
    }
    if (mesh.triangles().empty()) return nullptr;

    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uv();
    const auto& colors = mesh.colors();
    const auto& triangles = mesh.triangles();
    auto put = [](float* v, Vec3 p, Vec3 n, Vec2 uv, Color c) {
        const float values[FloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::copy(std::begin(values), std::end(values), v);
    };
    // Texture coordinates and colours are optional: a mesh without them gets (0, 0) and white at
    // each vertex.
    auto uvOf = [&](std::uint32_t i) { return uvs.empty() ? Vec2(0) : uvs[i]; };
    auto colorOf = [&](std::uint32_t i) { return colors.empty() ? Color::White() : colors[i]; };
    std::vector<float> data;
    std::vector<std::uint32_t> flatIndices;
    if (normals.empty()) {
        // Without normals every face is shaded flat: each corner gets its own vertex carrying
        // the face's normal (clockwise front faces: cross(b − a, c − a)), so light can be
        // worked out per vertex. Index i still draws the i-th corner of the triangle list.
        data.resize(triangles.size() * FloatsPerVertex);
        flatIndices.resize(triangles.size());
        // A quad of 4 vertices and 6 indices becomes 6 vertices here, with indices 0 to 5. The
        // second triangle starts at t = 3 and writes floats 36 to 71.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Vec3 a = positions[triangles[t]], b = positions[triangles[t + 1]], c = positions[triangles[t + 2]];
            const Vec3 n = Math::SafeNormalize(glm::cross(b - a, c - a));
            for (std::size_t k = t; k < t + 3; ++k) {
                put(&data[k * FloatsPerVertex], positions[triangles[k]], n, uvOf(triangles[k]), colorOf(triangles[k]));
                flatIndices[k] = static_cast<std::uint32_t>(k);
            }
        }
    } else {
        data.resize(positions.size() * FloatsPerVertex);
        for (std::uint32_t i = 0; i < positions.size(); ++i)
            put(&data[i * FloatsPerVertex], positions[i], normals[i], uvOf(i), colorOf(i));
    }
    const std::vector<std::uint32_t>& indices = normals.empty() ? flatIndices : triangles;
    // The GL names are made once and kept when a new revision arrives; only the buffer contents
    // are replaced.
    if (!gpu.vertexArray) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // The vertex array has to be bound first, since it records both the index buffer binding and
    // the attribute pointers set below.
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // One vertex takes 12 * 4 = 48 bytes. The offsets below are in floats, so UV at 6 starts at
    // byte 24 and colour at 8 starts at byte 32.
    const GLsizei stride = FloatsPerVertex * sizeof(float);
    auto attribute = [&](GLuint slot, GLint size, int offsetFloats) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsetFloats * sizeof(float))));
    };
    attribute(ShaderSources::Position, 3, 0);
    attribute(ShaderSources::Normal, 3, 3);
    attribute(ShaderSources::UV, 2, 6);
    attribute(ShaderSources::VertexColor, 4, 8);
    // Unbound so that a later index buffer bind elsewhere cannot replace the one recorded in this
    // mesh.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    return &gpu;
}

// Except for nullptr, the texture is also left bound on the active unit, so a caller must select
// the unit it wants before calling.
GLuint GpuResources::Prepare(const Texture2D* texture) {
    if (!texture) return white_;
    auto found = textures_.find(texture->id());
    if (found == textures_.end() || !found->second.uploaded || found->second.revision != texture->revision()) {
        Upload(*texture);
        return textures_[texture->id()].name;
    }
    // The bind is needed even when the pixels are current: filter and wrap can change without a
    // new revision, and ApplySampling works on whatever is bound.
    glBindTexture(GL_TEXTURE_2D, found->second.name);
    ApplySampling(*texture, found->second);
    return found->second.name;
}

// Sends the pixels without comparing revisions, then records the revision so that the next Prepare
// finds them current.
void GpuResources::Upload(const Texture2D& texture) {
    GpuTexture& gpu = textures_[texture.id()];
    if (!gpu.name) glGenTextures(1, &gpu.name);
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With an unchanged size the existing storage is overwritten in place; otherwise, or on the
    // first upload, it is allocated anew.
    const bool same = gpu.uploaded && gpu.width == texture.width() && gpu.height == texture.height();
    if (texture.format() == TextureFormat::RGBAFloat) {
        if (same)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA, GL_FLOAT,
                            texture.RawFloats().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, texture.width(), texture.height(), 0, GL_RGBA, GL_FLOAT,
                         texture.RawFloats().data());
    } else {
        if (same)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            texture.RawBytes().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture.RawBytes().data());
        // The smaller levels are derived from level 0, so they must be rebuilt after each upload
        // or distant surfaces would show old pixels.
        if (texture.mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
    }
    gpu.width = texture.width();
    gpu.height = texture.height();
    gpu.revision = texture.revision();
    gpu.uploaded = true;
    ApplySampling(texture, gpu);
}

void GpuResources::ApplySampling(const Texture2D& texture, GpuTexture& gpu) {
    // 32-bit float textures cannot be filtered in GLES 3.0; sampling them bilinearly would read black.
    const bool linear = texture.filterMode == FilterMode::Bilinear && texture.format() == TextureFormat::RGBA8;
    // Mipmaps are sampled only where Upload generates them; asking for them on a float texture
    // would leave it incomplete.
    const bool mips = linear && texture.mipChain();
    const Sampling wanted{mips ? GL_LINEAR_MIPMAP_LINEAR : linear ? GL_LINEAR : GL_NEAREST, linear ? GL_LINEAR : GL_NEAREST,
                          WrapOf(texture.wrapMode)};
    // A new entry holds zeros, which match none of the GL filter values, so the first call always
    // sets the state.
    if (gpu.sampling == wanted) return;
    gpu.sampling = wanted;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, wanted.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, wanted.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wanted.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wanted.wrap);
}

// Looks up by id alone, since a target has no pixels to upload. A failed creation is not cached:
// the next call tries again, but the same text is logged only once.
const GpuTarget* GpuResources::Prepare(const RenderTexture& target) {
    auto found = targets_.find(target.id());
    if (found != targets_.end()) return &found->second;
    GpuTarget gpu;
    const std::string problem = CreateTarget(target.width(), target.height(), gpu);
    if (!problem.empty()) {
        if (reported_.insert(problem).second) Log::Error("Renderer: " + problem);
        return nullptr;
    }
    return &targets_.emplace(target.id(), gpu).first->second;
}

// Does nothing for a mesh that was never prepared. An entry that never reached the upload holds
// zero names, which GL ignores on deletion.
void GpuResources::Release(const Mesh& mesh) {
    auto found = meshes_.find(mesh.id());
    if (found == meshes_.end()) return;
    glDeleteVertexArrays(1, &found->second.vertexArray);
    glDeleteBuffers(1, &found->second.vertexBuffer);
    glDeleteBuffers(1, &found->second.indexBuffer);
    meshes_.erase(found);
}

void GpuResources::Release(const Texture2D& texture) {
    auto found = textures_.find(texture.id());
    if (found == textures_.end()) return;
    glDeleteTextures(1, &found->second.name);
    textures_.erase(found);
}

void GpuResources::Release(const RenderTexture& target) {
    auto found = targets_.find(target.id());
    if (found == targets_.end()) return;
    DestroyTarget(found->second);
    targets_.erase(found);
}

// On success the new framebuffer is left bound. On failure `target` is back to its empty state, so
// the caller has nothing to delete.
std::string CreateTarget(int width, int height, GpuTarget& target) {
    target.width = width;
    target.height = height;
    glGenFramebuffers(1, &target.framebuffer);
    glGenRenderbuffers(1, &target.color);
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // This also zeroes the size in `target`, which is why the message below uses the
        // parameters.
        DestroyTarget(target);
        return "a " + std::to_string(width) + "x" + std::to_string(height) + " framebuffer is incomplete (status " +
               std::to_string(status) + ")";
    }
    return {};
}

// Resetting to zero names makes a second call harmless, because GL skips name 0 when deleting.
void DestroyTarget(GpuTarget& target) {
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteRenderbuffers(1, &target.color);
    glDeleteRenderbuffers(1, &target.depth);
    target = {};
}
