/*
 * Builds low-poly scenery from coloured primitives and groups it into three sets for the level
 * loader. Each shape function returns one mesh; FromMesh wraps it in a template that adds a
 * renderer, and Entry attaches the placement ranges. The sets are function-local statics, so the
 * meshes of a set are made on the first call for it and shared by every object built from it
 * afterwards.
 */
#include "content/templates/Decorations.h"

#include <memory>

#include "content/meshes/Primitives.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace Decorations {
namespace {

// Vertex colours carry the look; one shared white material keeps every decoration one batch.
const std::shared_ptr<Material>& SharedMaterial() {
    // Set it through SetSharedMaterial only: a renderer asked for material() gets an instance of
    // its own and leaves the batch. A change to this material shows on all decorations.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(ShaderKind::Lit);
        m->name = "Decoration";
        return m;
    }();
    return material;
}

Template FromMesh(const char* name, std::shared_ptr<Mesh> mesh) {
    // The lambda holds the mesh by shared pointer, so copies of the template keep it alive and add
    // no geometry.
    return Template{name, [mesh](SceneObject& root) {
                        MeshRenderer& r = root.AddComponent<MeshRenderer>();
                        r.mesh = mesh;
                        r.SetSharedMaterial(SharedMaterial());
                        // The flag bots carry too, so scenery near the lens does not fill the
                        // chase camera's view.
                        r.clearsView = true;
                    }};
}

// A custom zOffset needs faceCenter spelled out before it, which is why Mesa and Peak pass false.
LevelLoader::SetDressing Entry(Template prefab, float distanceAllowed, Vec2 scale, bool faceCenter = false,
                               Vec2 zOffset = Vec2(-1.0f, 3.0f)) {
    LevelLoader::SetDressing d;
    d.prefab = std::move(prefab);
    d.distanceAllowed = distanceAllowed;
    d.faceCenter = faceCenter;
    d.zOffsetRange = zOffset;
    d.scaleRange = scale;
    return d;
}

MeshPlace At(Vec3 p, Vec3 scale = Vec3(1.0f), Vec3 euler = Vec3(0.0f)) {
    return MeshPlace{p, Math::EulerToQuat(euler), scale};
}

std::shared_ptr<Mesh> RoundTree() {
    MeshBuilder b;
    b.Cylinder(0.25f, 2.0f, 6, Color::FromHex(0x8a5a34), At(Vec3(0, 1, 0)));
    b.Sphere(1.4f, 4, 7, Color::FromHex(0x5cbf4a), At(Vec3(0, 3.0f, 0)));
    b.Sphere(0.9f, 3, 6, Color::FromHex(0x74d35c), At(Vec3(0.6f, 3.8f, 0.3f)));
    return b.Build("RoundTree");
}

// The flattened body reaches 0.9 * 0.8 = 0.72 below its centre at 0.5, so it sinks 0.22 under the
// origin and shows no gap on the ground.
std::shared_ptr<Mesh> Bush() {
    MeshBuilder b;
    b.Sphere(0.9f, 3, 6, Color::FromHex(0x4fae42), At(Vec3(0, 0.5f, 0), Vec3(1.3f, 0.8f, 1.0f)));
    b.Sphere(0.6f, 3, 6, Color::FromHex(0xf2d34c), At(Vec3(0.7f, 0.9f, 0.2f)));
    return b.Build("Bush");
}

std::shared_ptr<Mesh> Windmill() {
    MeshBuilder b;
    b.Cone(1.2f, 6.0f, 6, Color::FromHex(0xf4efe6));
    b.Cone(1.0f, 1.2f, 6, Color::FromHex(0xd0473c), At(Vec3(0, 5.6f, 0)));
    // The turns are 45, 135, 225 and 315 degrees, a diagonal cross held at z -1.15, clear of the
    // tower.
    for (int i = 0; i < 4; ++i)
        b.Box(Vec3(0.3f, 3.2f, 0.08f), Color::FromHex(0xf7e9c8), At(Vec3(0, 5.2f, -1.15f), Vec3(1.0f), Vec3(0, 0, 45.0f + 90.0f * i)));
    return b.Build("Windmill");
}

std::shared_ptr<Mesh> Cactus() {
    MeshBuilder b;
    const Color green = Color::FromHex(0x3f9a5a);
    b.Cylinder(0.35f, 3.0f, 6, green, At(Vec3(0, 1.5f, 0)));
    // Each arm is a cylinder laid flat by a quarter turn about z, with an upright one near its
    // outer end.
    b.Cylinder(0.22f, 1.2f, 6, green, At(Vec3(0.6f, 1.8f, 0), Vec3(1.0f), Vec3(0, 0, 90)));
    b.Cylinder(0.22f, 1.0f, 6, green, At(Vec3(0.95f, 2.3f, 0)));
    b.Cylinder(0.2f, 0.9f, 6, green, At(Vec3(-0.5f, 1.3f, 0), Vec3(1.0f), Vec3(0, 0, 90)));
    b.Cylinder(0.2f, 0.8f, 6, green, At(Vec3(-0.85f, 1.7f, 0)));
    return b.Build("Cactus");
}

std::shared_ptr<Mesh> Mesa() {
    MeshBuilder b;
    b.Cylinder(3.0f, 4.0f, 7, Color::FromHex(0xc9703f), At(Vec3(0, 2.0f, 0), Vec3(1.0f, 1.0f, 0.8f)));
    // 4.6 is the lower tier's height of 4 plus half of this tier's 1.2, so the two meet without a
    // gap.
    b.Cylinder(2.4f, 1.2f, 7, Color::FromHex(0xe09a5b), At(Vec3(0, 4.6f, 0), Vec3(1.0f, 1.0f, 0.8f)));
    return b.Build("Mesa");
}

// The colour is baked into the vertices, so each set needs its own rock mesh; all of them share
// the name "Rock".
std::shared_ptr<Mesh> Rock(Color color) {
    MeshBuilder b;
    b.Sphere(1.0f, 3, 5, color, At(Vec3(0, 0.4f, 0), Vec3(1.4f, 0.8f, 1.1f)));
    return b.Build("Rock");
}

std::shared_ptr<Mesh> Pine() {
    MeshBuilder b;
    b.Cylinder(0.22f, 1.0f, 6, Color::FromHex(0x6d4a2e), At(Vec3(0, 0.5f, 0)));
    // The tiers overlap: this one ends at 0.9 + 2.2 = 3.1, above the next one's start at 2.1.
    b.Cone(1.5f, 2.2f, 7, Color::FromHex(0x2f7d5b), At(Vec3(0, 0.9f, 0)));
    b.Cone(1.1f, 1.9f, 7, Color::FromHex(0x3a9169), At(Vec3(0, 2.1f, 0)));
    b.Cone(0.7f, 1.3f, 7, Color::FromHex(0xf4f8fb), At(Vec3(0, 3.3f, 0)));
    return b.Build("Pine");
}

std::shared_ptr<Mesh> Snowman() {
    MeshBuilder b;
    const Color snow = Color::FromHex(0xf5f8fc);
    b.Sphere(0.8f, 4, 7, snow, At(Vec3(0, 0.7f, 0)));
    b.Sphere(0.55f, 4, 7, snow, At(Vec3(0, 1.75f, 0)));
    // The quarter turn tips the cone from +y to -x, so the nose points out of the head.
    b.Cone(0.1f, 0.5f, 5, Color::FromHex(0xf08a24), At(Vec3(-0.5f, 1.8f, 0), Vec3(1.0f), Vec3(0, 0, 90)));
    b.Cylinder(0.45f, 0.5f, 7, Color::FromHex(0x2b2f3a), At(Vec3(0, 2.45f, 0)));
    return b.Build("Snowman");
}

std::shared_ptr<Mesh> Peak() {
    MeshBuilder b;
    b.Cone(5.0f, 9.0f, 6, Color::FromHex(0x8d9bb0));
    b.Cone(2.3f, 4.2f, 6, Color::FromHex(0xf4f8fb), At(Vec3(0, 4.8f, 0)));
    return b.Build("Peak");
}

}  // namespace

// Each set is built once: its meshes are the same every time a level is dressed.
std::vector<LevelLoader::SetDressing> Hills() {
    // The first number, distanceAllowed, stays above the shape's half-width at full scale: the
    // rock spans 1.4 * 1.4 = 1.96 against 2.5. Check it again when a mesh or its scale range
    // grows.
    static const std::vector<LevelLoader::SetDressing> hills = {
        Entry(FromMesh("RoundTree", RoundTree()), 3.0f, Vec2(0.8f, 1.3f)),
        Entry(FromMesh("Bush", Bush()), 2.0f, Vec2(0.7f, 1.2f)),
        Entry(FromMesh("Windmill", Windmill()), 4.0f, Vec2(0.9f, 1.2f), true, Vec2(3.0f, 8.0f)),
        Entry(FromMesh("Rock", Rock(Color::FromHex(0xa3a89a))), 2.5f, Vec2(0.6f, 1.4f)),
    };
    return hills;
}

std::vector<LevelLoader::SetDressing> Desert() {
    static const std::vector<LevelLoader::SetDressing> desert = {
        Entry(FromMesh("Cactus", Cactus()), 2.0f, Vec2(0.8f, 1.3f)),
        Entry(FromMesh("Mesa", Mesa()), 6.0f, Vec2(0.8f, 1.5f), false, Vec2(4.0f, 12.0f)),
        Entry(FromMesh("Rock", Rock(Color::FromHex(0xd08a55))), 2.5f, Vec2(0.6f, 1.6f)),
    };
    // Returned by value: a caller may edit its list without touching the kept one, though the
    // meshes remain shared.
    return desert;
}

std::vector<LevelLoader::SetDressing> Snow() {
    static const std::vector<LevelLoader::SetDressing> snow = {
        Entry(FromMesh("Pine", Pine()), 3.0f, Vec2(0.8f, 1.5f)),
        Entry(FromMesh("Snowman", Snowman()), 2.0f, Vec2(0.9f, 1.1f), true),
        Entry(FromMesh("Peak", Peak()), 9.0f, Vec2(0.8f, 1.4f), false, Vec2(8.0f, 16.0f)),
        Entry(FromMesh("Rock", Rock(Color::FromHex(0xb7c3d3))), 2.5f, Vec2(0.6f, 1.3f)),
    };
    return snow;
}

}  // namespace Decorations
