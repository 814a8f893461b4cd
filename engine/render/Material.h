#pragma once
// What a renderer draws its mesh with: a shader kind, a colour, a main texture and named float
// properties ("_Position", "_StartingTime", ...). Materials are shared through shared_ptr; a
// MeshRenderer clones its own on first access to material(). Copying copies the texture
// reference, not the texture.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

class Texture2D;

enum class ShaderKind {
    Lit,     // directional light + hemisphere ambient + fog; texture × colour × vertex colour
    Unlit,   // texture × colour × vertex colour, fogged
    Tube,    // Lit, with the main texture an RGBA32F paint strip; a texel of alpha 0 is unpainted
    Sky,     // the sky gradient of the scene, drawn without depth (domes, backdrops)
};

enum class CullMode { Back, Front, Off };

class Material {
public:
    static constexpr int GeometryQueue = 2000;
    static constexpr int TransparentQueue = 3000;

    explicit Material(ShaderKind shader = ShaderKind::Lit) : shader(shader) {}

    std::string name;
    ShaderKind shader;
    Color color = Color::White();
    std::shared_ptr<Texture2D> mainTexture;  // none: white
    Vec2 mainTextureOffset{0.0f};
    Vec2 mainTextureScale{1.0f};
    // Transparent materials blend by alpha, draw after the opaque ones (far to near) and do not
    // write depth.
    bool transparent = false;
    int renderQueue = GeometryQueue;  // lower draws first
    CullMode cull = CullMode::Back;

    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    // 0 when the property was never set.
    float GetFloat(const std::string& property) const;
    bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    const std::map<std::string, float>& floats() const { return floats_; }

private:
    std::map<std::string, float> floats_;
};
