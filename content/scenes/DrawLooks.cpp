#include "content/scenes/DrawLooks.h"

namespace DrawLooks {

namespace {

// Sizes stand only for being powers of two or not.
TextureLook Picture(TextureWrapMode wrap, FilterMode filter = FilterMode::Bilinear) {
    TextureLook t;
    t.width = t.height = 64;
    t.wrap = wrap;
    t.filter = filter;
    return t;
}

TextureLook OddSizedPicture() {
    TextureLook t = Picture(TextureWrapMode::Clamp);
    t.width = t.height = 3;
    return t;
}

// The tube's paint strip: one texel wide, a power of two long or not as the track has it.
TextureLook PaintStrip() {
    TextureLook t;
    t.width = 1;
    t.height = 100;
    t.format = TextureFormat::RGBAFloat;
    t.filter = FilterMode::Point;
    t.wrap = TextureWrapMode::Mirror;
    return t;
}

SurfaceLook Surface(ShaderKind shader, CullMode cull, bool transparent = false) {
    SurfaceLook look;
    look.shader = shader;
    look.cull = cull;
    look.transparent = transparent;
    // Every level's environment is fogged linearly.
    look.fog = true;
    look.fogMode = FogMode::Linear;
    return look;
}

SurfaceLook Textured(SurfaceLook look, TextureLook texture) {
    look.textured = true;
    look.texture = texture;
    return look;
}

UiLook Canvas(bool depthTested) {
    UiLook look;
    look.depthTested = depthTested;
    return look;
}

UiLook Canvas(bool depthTested, TextureLook texture) {
    UiLook look = Canvas(depthTested);
    look.textured = true;
    look.texture = texture;
    return look;
}

}  // namespace

const std::vector<SurfaceLook>& Surfaces() {
    static const std::vector<SurfaceLook> looks = {
        // The main menu's first frame: riders, boards and props, the sky dome, coin sparkles.
        Surface(ShaderKind::Lit, CullMode::Back),
        Surface(ShaderKind::Unlit, CullMode::Back),
        Surface(ShaderKind::Sky, CullMode::Off),
        Textured(Surface(ShaderKind::Unlit, CullMode::Off, true), Picture(TextureWrapMode::Clamp)),
        // The tube, bare and painted, and what the race adds.
        Surface(ShaderKind::Tube, CullMode::Off),
        Textured(Surface(ShaderKind::Tube, CullMode::Off), PaintStrip()),
        Surface(ShaderKind::Unlit, CullMode::Off, true),
        Surface(ShaderKind::Lit, CullMode::Off),
        Surface(ShaderKind::Unlit, CullMode::Off),
        Textured(Surface(ShaderKind::Unlit, CullMode::Off), Picture(TextureWrapMode::Repeat, FilterMode::Point)),
    };
    return looks;
}

const std::vector<UiLook>& Canvases() {
    static const std::vector<UiLook> looks = {
        // Riders' labels among the scene, and the menus over it.
        Canvas(true),
        Canvas(true, Picture(TextureWrapMode::Repeat)),
        Canvas(true, Picture(TextureWrapMode::Clamp)),
        Canvas(false, Picture(TextureWrapMode::Repeat)),
    };
    return looks;
}

const std::vector<UiLook>& Splash() {
    static const std::vector<UiLook> looks = {
        // The backdrop and fade, the badge, the game's name.
        Canvas(false),
        Canvas(false, Picture(TextureWrapMode::Clamp)),
        Canvas(false, OddSizedPicture()),
    };
    return looks;
}

}  // namespace DrawLooks
