#pragma once
// GLSL ES 3.00 sources of the forward renderer: one surface program per shader kind (the same
// source with a different MODE) and the full-view sky gradient drawn as the background; the UI's
// textured, vertex-coloured triangles; camera-facing particle quads drawn instanced.
#include <string>

#include "engine/render/Material.h"

namespace ShaderSources {

// Attribute slots shared by every surface program and every mesh buffer.
enum Attribute { Position = 0, Normal = 1, UV = 2, VertexColor = 3 };

std::string SurfaceVertex();
std::string SurfaceFragment(ShaderKind kind);
std::string SkyVertex();
std::string SkyFragment();
std::string UiVertex();
std::string UiFragment();
std::string ParticleVertex();
std::string ParticleFragment();

// Per-instance slots of the particle program.
enum ParticleAttribute { ParticleCentre = 0, ParticleColor = 1 };

}  // namespace ShaderSources
