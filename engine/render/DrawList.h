#pragma once
// What one camera draws of the current engine's meshes, CPU side: every active MeshRenderer that
// the view can show, sorted and gathered into batches. Renderers cull against the camera's
// frustum and, unless their shader ignores fog, against the distance where fog hides everything.
// A batch is one geometry drawn many times with one material state (shader, texture and its
// transform, culling after mirroring, queue); its instances carry their own transforms and
// colours, so renderers whose materials differ only in colour share a batch. Meshes are told
// apart by content (Mesh::ContentHash), not by object: templates that build their own copy of
// the same mesh for every instance still share a batch.
//
// A long mesh is culled part by part (Mesh::Parts): a renderer then gives one batch per
// unbroken run of its parts in view, each drawing only that run of the triangle list, and
// culled parts cost the device nothing.
//
// Opaque batches come first: by render queue, then near to far by their nearest instance (and
// near to far inside a batch), so the rasteriser can skip what is hidden; sky-shader batches,
// which write no depth, last in their queue. Transparent ones follow far to near; only
// neighbours in that order share a batch, so the blending order stays as it was.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

struct Bounds;
class Frustum;
class Mesh;
class MeshRenderer;

// One renderer's share of a batch, laid out as the device reads it.
struct DrawInstance {
    Mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Color color;
};
static_assert(sizeof(DrawInstance) == 29 * sizeof(float), "the instance buffer reads 29 floats per instance");

struct DrawBatch {
    const Mesh* mesh = nullptr;  // the first renderer's: the others have the same content
    const Material* material = nullptr;  // the first renderer's; every instance shares its state but colour
    CullMode cull = CullMode::Back;      // already turned over for mirrored transforms
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    // The run of the mesh's triangle list drawn; indexCount 0 draws all of it.
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Renderers this batch stands for that no earlier batch did (a renderer drawn as several
    // runs counts once).
    std::uint32_t renderers = 0;
    float distance = 0.0f;  // from the eye to its nearest instance's (or part's) bounds centre
};

class DrawList {
public:
    struct View {
        Vec3 eye{0.0f};
        Mat4 viewProjection{1.0f};
        // Surfaces wholly beyond it are left out (RenderLook::FullFogDistance).
        float fullFogDistance = 0.0f;
        // Where renderers marked clearsView are left out (Camera's fields of the same names).
        float nearFieldDistance = 0.0f;
        bool hasFocus = false;
        Vec3 focus{0.0f};
        float focusRadius = 0.0f;
        float focusClearance = 0.0f;
        float clearTopBand = 0.0f;
    };

    // Whether a renderer marked clearsView with world bounds `box` is in the view's way.
    static bool InTheWay(const View& view, const Bounds& box);

    void Build(const View& view);

    const std::vector<DrawBatch>& batches() const { return batches_; }
    // Batches from this index on are transparent.
    std::size_t firstTransparent() const { return firstTransparent_; }
    const std::vector<DrawInstance>& instances() const { return instances_; }
    // Renderers in the batches, and renderers left out by culling.
    int visibleCount() const { return visible_; }
    int culledCount() const { return culled_; }

private:
    struct Item {
        MeshRenderer* renderer;
        const Material* material;
        std::uint64_t geometry;  // the mesh's content hash
        CullMode cull;
        Mat4 model;
        float distance;  // from the eye to the bounds' centre, for transparent order
        int order;       // scene order, the last tie-break
        std::uint32_t firstIndex;
        std::uint32_t indexCount;  // 0: the whole mesh
        bool firstRun;             // the renderer's first item
    };

    // Adds one item per unbroken run of the mesh's parts in view; false when none is.
    bool AddVisibleRuns(const Item& whole, const Frustum& frustum, const View& view, bool fogged);
    void Add(const Item& item);
    // Appends `items`, in their order, as batches: neighbours with the same state share one.
    void AppendBatches(const std::vector<Item>& items);

    std::vector<Item> opaque_;
    std::vector<Item> transparent_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawInstance> instances_;
    std::size_t firstTransparent_ = 0;
    int visible_ = 0;
    int culled_ = 0;
};
