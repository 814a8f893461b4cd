#pragma once
// Object templates by name, for data files that name them (level descriptions name track pieces).
// Content registers its templates at start-up; lookups return nullptr for unknown names.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Template.h"

namespace TemplateRegistry {

// Adds or replaces the template under its name.
void Register(Template objectTemplate);
const Template* Find(std::string_view name);
void Clear();
// Changes whenever a template is added, replaced or the table cleared: what was worked out from
// a registered template holds while this stays the same.
std::uint64_t Generation();

}  // namespace TemplateRegistry
