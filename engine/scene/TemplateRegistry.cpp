/*
 * Keeps templates by name in one shared table, with a counter that rises on every Register and
 * Clear, so a holder of a found pointer can tell when to look it up again.
 */
#include "engine/scene/TemplateRegistry.h"

#include <map>
#include <memory>

namespace TemplateRegistry {
namespace {
// Node-based so pointers handed out stay valid as templates are added.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Table() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> table;
    return table;
}
std::uint64_t generation = 0;
}  // namespace

void Register(Template objectTemplate) {
    ++generation;
    auto& slot = Table()[objectTemplate.name];
    // Assigning into the existing Template keeps pointers from earlier Find calls valid; they then
    // see the new content.
    if (slot) *slot = std::move(objectTemplate);
    else slot = std::make_unique<Template>(std::move(objectTemplate));
}

const Template* Find(std::string_view name) {
    const auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second.get();
}

void Clear() {
    ++generation;
    // Frees the templates, so pointers from Find end here.
    Table().clear();
}

std::uint64_t Generation() { return generation; }

}  // namespace TemplateRegistry
