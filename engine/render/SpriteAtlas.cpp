/*
 * Maps sprite names to shared textures in one process-wide registry, which keeps a picture alive
 * until it is replaced, removed or cleared. Find returns a raw pointer that does not extend that
 * lifetime, so look the name up again after such a change.
 */
#include "engine/render/SpriteAtlas.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace SpriteAtlas {

namespace {
std::map<std::string, std::shared_ptr<Texture2D>>& Registry() {
    static std::map<std::string, std::shared_ptr<Texture2D>> sprites;
    return sprites;
}
}  // namespace

std::shared_ptr<Texture2D> Register(const std::string& name, std::shared_ptr<Texture2D> texture) {
    if (name.empty() || !texture) {
        Log::Error("SpriteAtlas: a sprite needs a name and a texture ('" + name + "' ignored)");
        return nullptr;
    }
    // A texture in another format is only reported; it is still registered below.
    if (texture->format() != TextureFormat::RGBA8)
        Log::Error("SpriteAtlas: sprite '" + name + "' is not RGBA8; it will be drawn as its texture allows");
    Registry()[name] = texture;
    return texture;
}

Texture2D* Find(const std::string& name) {
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second.get();
}

bool Contains(const std::string& name) { return Registry().count(name) != 0; }
void Remove(const std::string& name) { Registry().erase(name); }
void Clear() { Registry().clear(); }

// Names come out in sorted order, since the registry is a std::map.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, texture] : Registry()) names.push_back(name);
    return names;
}

}  // namespace SpriteAtlas
