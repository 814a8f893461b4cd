#pragma once
// A way something will be drawn, told to the render backend ahead of its first draw: a software
// rasteriser compiles code for each program, blend, depth and sampling state the first time it
// draws a pixel with it (tens of milliseconds each), so a scene's first frame would pay for all
// of them.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"

// The sampling a main texture will have; its size counts only as powers of two or not.
struct TextureLook {
    int width = 1, height = 1;
    TextureFormat format = TextureFormat::RGBA8;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    bool mipChain = false;

    // A texture of this size and sampling, for the one draw that prepares it.
    std::unique_ptr<Texture2D> Make() const {
        auto texture = std::make_unique<Texture2D>(width, height, format, mipChain);
        texture->filterMode = filter;
        texture->wrapMode = wrap;
        return texture;
    }
};

// A mesh's surface: its material's shader, blending and texture, its culling and the scene's fog.
struct SurfaceLook {
    ShaderKind shader = ShaderKind::Lit;
    bool transparent = false;
    CullMode cull = CullMode::Back;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    bool textured = false;
    TextureLook texture;
};

// A batch of canvas quads: over the scene (no depth test) or a world-space label among it.
struct UiLook {
    bool depthTested = false;
    bool textured = false;
    TextureLook texture;
};

// The sky gradient a camera that clears to the sky draws behind its scene.
struct SkyLook {};

// A particle effect's sprites, with or without its material's texture.
struct ParticleLook {
    bool textured = false;
    TextureLook texture;
};
