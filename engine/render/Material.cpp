/*
 * Looks up float properties by name without inserting an entry for a missing one.
 */
#include "engine/render/Material.h"

float Material::GetFloat(const std::string& property) const {
    const auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}
