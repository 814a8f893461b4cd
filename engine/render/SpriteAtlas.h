#pragma once
// The named pictures UI images refer to: content draws its sprites procedurally into RGBA8
// textures at start-up and registers them here; Image::sprite.texture and RawImage::textureName
// name them. One registry for the process; registering a name again replaces the picture.
#include <memory>
#include <string>
#include <vector>

class Texture2D;

namespace SpriteAtlas {

// Registers `texture` (RGBA8) under `name` and returns it. An empty name or a null texture is
// reported and ignored.
std::shared_ptr<Texture2D> Register(const std::string& name, std::shared_ptr<Texture2D> texture);
// The texture of `name`, or nullptr when none is registered.
Texture2D* Find(const std::string& name);
bool Contains(const std::string& name);
void Remove(const std::string& name);
void Clear();
std::vector<std::string> Names();

}  // namespace SpriteAtlas
