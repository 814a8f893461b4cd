#pragma once
// The device side of rendering, as the render resources see it. Resources keep their CPU state
// and a revision; a backend uploads on demand and drops what it holds when a resource goes away.
// One backend is current for the process; with none (headless runs and tests) every call is a
// no-op, so game code never asks whether a window exists.
#include <cstdint>
#include <vector>

#include "engine/render/DrawLook.h"

class Texture2D;
class Mesh;
class Camera;
class RenderTexture;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // The texture's pixels and sampling state must reach the device now (Texture2D::Apply).
    virtual void UploadTexture(Texture2D& texture) = 0;
    // The resource is being destroyed: free whatever the device holds for it.
    virtual void ReleaseTexture(const Texture2D& /*texture*/) {}
    virtual void ReleaseMesh(const Mesh& /*mesh*/) {}
    virtual void ReleaseRenderTexture(const RenderTexture& /*target*/) {}

    // Makes the device ready to draw `look` (compiles and links, whatever its driver does on a
    // first draw) without changing a pixel of its frame, so the first frame that draws it does
    // not pay.
    virtual void PrepareToDraw(const SurfaceLook& /*look*/) {}
    virtual void PrepareToDraw(const UiLook& /*look*/) {}
    virtual void PrepareToDraw(const SkyLook& /*look*/) {}
    virtual void PrepareToDraw(const ParticleLook& /*look*/) {}

    // Draws the current scene through `camera` into its target texture, or the backend's frame.
    virtual void RenderCamera(Camera& /*camera*/) {}
    // RGBA8 pixels of the rectangle of `source` (nullptr: the backend's frame), rows from the
    // bottom. False when the backend cannot read them (out of range, never rendered).
    virtual bool ReadPixels(const RenderTexture* /*source*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/,
                            std::vector<std::uint8_t>& /*rgba*/) {
        return false;
    }

    // Canvas looks every backend makes ready as it is made, before any frame: those of a game's
    // first screen, whose first frame would otherwise wait for them.
    static void SetFirstLooks(std::vector<UiLook> looks);
    static const std::vector<UiLook>& FirstLooks();

    // The current backend, or nullptr when headless. Not owned.
    static RenderBackend* Current();
    // Makes `backend` current (nullptr for headless) and returns the previous one.
    static RenderBackend* SetCurrent(RenderBackend* backend);

    // A fresh id for a render resource; ids are never reused, so a backend's caches cannot
    // mistake a new resource at a recycled address for an old one.
    static std::uint64_t NextResourceId();
};
