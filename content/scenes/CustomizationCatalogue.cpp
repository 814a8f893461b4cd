#include "content/scenes/CustomizationCatalogue.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace CustomizationCatalogue {
namespace {

using Item = CustomizationManager::CustomizationItem;
using Painter = std::function<Color(int x, int y)>;

constexpr int kSize = kTextureSize;
constexpr float kTau = 6.2831853f;

std::shared_ptr<Texture2D> Paint(const Painter& painter, FilterMode filter) {
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->filterMode = filter;
    texture->wrapMode = TextureWrapMode::Repeat;  // the look scrolls: every pattern tiles
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) texture->SetPixel(x, y, painter(x, y));
    texture->Apply();
    return texture;
}

// Diagonal bands; a period that divides the size keeps the seams invisible.
Color Stripes(int x, int y) {
    constexpr int kBand = 8;
    return ((x + y) / kBand) % 2 == 0 ? Color::FromHex(0x1f3fbf) : Color::FromHex(0xffd23f);
}

Color Checks(int x, int y) {
    constexpr int kCell = 8;
    return ((x / kCell) + (y / kCell)) % 2 == 0 ? Color::FromHex(0x101014) : Color::FromHex(0xf4f4f0);
}

// Tongues of fire rising from the bottom edge: the flame front is a sum of waves whose periods
// divide the width, so it tiles along the board; below it the fire runs from yellow at its root
// to red at its tip.
Color Flames(int x, int y) {
    const float u = static_cast<float>(x) / kSize;
    const float v = (static_cast<float>(y) + 0.5f) / kSize;
    const float front = 0.55f + 0.18f * std::sin(kTau * 3.0f * u) + 0.09f * std::sin(kTau * 7.0f * u + 1.3f);
    if (v > front) return Color::FromHex(0x1a1016);  // soot above the flames
    const float heat = std::clamp(v / front, 0.0f, 1.0f);
    const Color root = Color::FromHex(0xfff35c);
    const Color tip = Color::FromHex(0xe8202a);
    return Color(Math::Lerp(root.r, tip.r, heat), Math::Lerp(root.g, tip.g, heat), Math::Lerp(root.b, tip.b, heat),
                 1.0f);
}

Item Look(const char* id, std::shared_ptr<Texture2D> texture, Vec2 materialOffsetSpeed) {
    auto material = std::make_shared<Material>(ShaderKind::Lit);
    material->name = std::string("Board_") + id;
    material->mainTexture = std::move(texture);
    Item item;
    item.id = id;
    item.material = std::move(material);
    item.materialOffsetSpeed = materialOffsetSpeed;
    return item;
}

}  // namespace

std::vector<Item> BoardLooks() {
    std::vector<Item> looks;
    looks.push_back(Look(CustomizationManager::kDefaultItemId, nullptr, Vec2(0.0f)));  // plain, still
    looks.push_back(Look("stripes", Paint(Stripes, FilterMode::Bilinear), Vec2(0.5f, 0.0f)));
    looks.push_back(Look("checks", Paint(Checks, FilterMode::Point), Vec2(0.25f, 0.25f)));
    // Along the board, against the ride, so the fire seems to trail behind.
    looks.push_back(Look("flames", Paint(Flames, FilterMode::Bilinear), Vec2(-0.8f, 0.0f)));
    return looks;
}

}  // namespace CustomizationCatalogue

CustomizationManager& BuildCustomizationManager(Transform& parent) {
    // Its own construction scope, so the catalogue is in place when the manager wakes and reads
    // what the player owns, whether or not the caller opened one.
    Engine& engine = Engine::Current();
    engine.BeginConstruction();
    CustomizationManager& manager =
        SceneObject::Create("CustomizationManager", &parent).AddComponent<CustomizationManager>();
    manager.items = CustomizationCatalogue::BoardLooks();
    engine.EndConstruction();
    return manager;
}
