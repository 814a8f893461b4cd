#pragma once
#include <memory>

class Texture2D;

// Small repeating pictures for moving backgrounds, drawn in code and kept in the sprite atlas.
namespace Patterns {

// Soft diagonal stripes of white at low opacity, to lay over a screen's shade and scroll.
inline constexpr const char* kStripes = "StripesPattern";

void Register();
// The checker's texture itself, for a material.
std::shared_ptr<Texture2D> Checker();

}  // namespace Patterns
