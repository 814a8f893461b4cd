#pragma once
// GLSL ES 3.00 sources of the forward renderer: surface programs drawn instanced, one source
// specialised by shader kind, texturing and fog mode; the full-view sky gradient drawn as the
// background; the UI's textured, vertex-coloured triangles; camera-facing particle quads drawn
// instanced.
#include <string>

#include "engine/render/Material.h"

namespace ShaderSources {

// Attribute slots shared by every surface program and every mesh buffer.
enum Attribute { Position = 0, Normal = 1, UV = 2, VertexColor = 3 };
// Per-instance slots of the surface programs: the model matrix's four columns, the normal
// matrix's three, and the material colour.
enum InstanceAttribute { InstanceModel = 4, InstanceNormalMatrix = 8, InstanceColor = 11 };

// `textured` false for materials without a main texture: they read white without a lookup.
// `fog` 0 none, 1 linear, 2 exponential, 3 exponential squared.
std::string SurfaceVertex(ShaderKind kind, bool textured, int fog);
std::string SurfaceFragment(ShaderKind kind, bool textured, int fog);
std::string SkyVertex();
std::string SkyFragment();
std::string UiVertex();
std::string UiFragment();
std::string ParticleVertex();
std::string ParticleFragment();

// Per-instance slots of the particle program.
enum ParticleAttribute { ParticleCentre = 0, ParticleColor = 1 };

}  // namespace ShaderSources
