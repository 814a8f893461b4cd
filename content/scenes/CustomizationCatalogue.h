#pragma once
// The customization catalogue: board looks, each a material with a texture drawn here and the
// speed its texture scrolls at. "default" is the plain board every player owns; the others are
// won through CustomizationManager::UnlockRandom.
#include <vector>

#include "game/collection/CustomizationManager.h"

class Transform;

namespace CustomizationCatalogue {

inline constexpr int kTextureSize = 64;  // texels along each side; every pattern tiles at this size

// The catalogue in its cycling order, "default" first. Textures are made anew at each call.
std::vector<CustomizationManager::CustomizationItem> BoardLooks();

}  // namespace CustomizationCatalogue

// The customization manager with the catalogue, on a new object under `parent` (give it a parent
// that survives scene loads). The catalogue is in place before the manager wakes.
CustomizationManager& BuildCustomizationManager(Transform& parent);
