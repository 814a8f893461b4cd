#pragma once
#include <cstdint>

#include "engine/core/Color.h"

// The one seedable generator behind every random draw of the game (xoshiro128**, so a seed gives
// the same sequence on every platform and standard library).
namespace Random {

void InitState(std::uint64_t seed);

// A float in [0, 1], both ends included.
float Value();
// A float in [a, b], both ends included.
float Range(float a, float b);
// An int in [a, b), b excluded; a when b <= a.
int Range(int a, int b);
// A colour from hue, saturation and value ranges (each drawn uniformly), alpha 1.
Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
               float valueMax);

// Raw 32 random bits.
std::uint32_t Next();

}  // namespace Random
