#pragma once
// Draws the live particles of every active ParticleSystem as camera-facing quads: each particle's
// centre, size and colour (times its effect's material colour) go to the device as one
// instance, and effects one after another that share a texture (white without a material) share
// one instanced draw. Alpha blended, depth-tested against the scene, not writing depth.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawLook.h"
#include "engine/render/gl/FrameStats.h"
#include "engine/render/gl/GpuResources.h"
#include "engine/render/gl/ShaderProgram.h"

class Camera;
class Texture2D;

class ParticleRenderer {
public:
    static std::unique_ptr<ParticleRenderer> Create(std::string& error);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    void Draw(const Camera& camera, const Mat4& viewProjection, GpuResources& resources, FrameStats& stats);
    // Draws one sprite of `look` over the corner pixel of `target` alone: the driver makes
    // ready what the first real effect needs.
    void Prepare(const ParticleLook& look, const GpuTarget& target, GpuResources& resources);

private:
    ParticleRenderer() = default;
    // The blending, depth and program state every effect is drawn in.
    void Begin(const Mat4& viewProjection, Vec3 right, Vec3 up);
    void End();

    std::unique_ptr<ShaderProgram> program_;
    GLuint vertexArray_ = 0;
    GLuint instanceBuffer_ = 0;
    struct Run {
        const Texture2D* texture;
        int first;
        int count;
    };
    std::vector<float> instances_;  // centre xyz, size, colour rgba per particle
    std::vector<Run> runs_;
};
