#pragma once
// The device copies of meshes, textures and render targets, keyed by resource id and brought up
// to date by revision when they are drawn. Released when the resource says it is destroyed, and
// all at once with the cache (which must happen while its GL context is current).
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class Mesh;
class Texture2D;
class RenderTexture;

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    std::uint64_t revision = 0;
};

struct GpuTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

// Copies the rectangle (x, y, w, h) of `target` into `rgba` (RGBA8, rows from the bottom).
// False, with nothing read, when the rectangle leaves the target or GL reports an error.
bool ReadTargetPixels(const GpuTarget& target, int x, int y, int w, int h, std::uint8_t* rgba);

class GpuResources {
public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // The mesh ready to draw, or nullptr when it is empty or malformed (reported once per revision).
    const GpuMesh* Prepare(const Mesh& mesh);
    // The texture name with current pixels and sampling state; the white texel for nullptr.
    GLuint Prepare(const Texture2D* texture);
    void Upload(const Texture2D& texture);
    // A framebuffer with colour and depth of the target's size.
    const GpuTarget* Prepare(const RenderTexture& target);

    void Release(const Mesh& mesh);
    void Release(const Texture2D& texture);
    void Release(const RenderTexture& target);

    std::size_t MeshCount() const { return meshes_.size(); }
    std::size_t TextureCount() const { return textures_.size(); }

private:
    // The sampling state a texture was last given, so drawing with it again sets nothing.
    struct Sampling {
        GLint minFilter = 0, magFilter = 0, wrap = 0;
        bool operator==(const Sampling&) const = default;
    };
    struct GpuTexture {
        GLuint name = 0;
        std::uint64_t revision = 0;
        int width = 0;
        int height = 0;
        bool uploaded = false;
        Sampling sampling;
    };
    // Binds nothing: `gpu` must be bound.
    static void ApplySampling(const Texture2D& texture, GpuTexture& gpu);

    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::unordered_map<std::uint64_t, GpuTarget> targets_;
    std::unordered_set<std::string> reported_;
    GLuint white_ = 0;
};

// Creates a framebuffer of RGBA8 colour and 24-bit depth; empty text on success.
std::string CreateTarget(int width, int height, GpuTarget& target);
void DestroyTarget(GpuTarget& target);
