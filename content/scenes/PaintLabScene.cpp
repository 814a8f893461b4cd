#include "content/scenes/PaintLabScene.h"

#include <memory>

#include "content/meshes/Primitives.h"
#include "content/scenes/Environments.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ui/GameUi.h"
#include "game/camera/OrbitalCamera.h"
#include "game/flow/GameManager.h"
#include "game/paint/PaintLab.h"
#include "game/paint/PaintTest.h"
#include "game/paint/TubePainter.h"
#include "game/track/Destroyer.h"
#include "game/util/EventDispatcher.h"
#include "game/util/SimplePool.h"

namespace PaintLabScene {
namespace {

using namespace UiBuilder;

constexpr const char* kPiece = "Straight";
constexpr int kTubes = 4;
constexpr float kLaneSpacing = 2.0f;  // as on a four-lane stretch of a level
constexpr float kTopY = 20.0f;        // where the pieces start; they run down the screen from here
constexpr float kCameraDistance = 22.0f;
constexpr float kHintSeconds = 6.0f;

// The pieces turned so the race direction (the cruising slope) points down the screen and their
// open side faces the camera: every rail then lies in the plane z = 0, the plane PaintTest maps
// the pointer onto for a camera looking along +z.
Quat PieceRotation() {
    const Vec3 along = glm::normalize(Vec3(1.0f, -0.1f, 0.0f));
    const Vec3 up = glm::normalize(Vec3(0.1f, 1.0f, 0.0f));
    const glm::mat3 local(along, up, glm::cross(along, up));
    const glm::mat3 world(Vec3(0, -1, 0), Vec3(0, 0, -1), glm::cross(Vec3(0, -1, 0), Vec3(0, 0, -1)));
    return glm::normalize(glm::quat_cast(world * glm::transpose(local)));
}

// Each tube object relays its presses; the lab listens to all of them with one handler.
std::vector<Ref<EventDispatcher>> BuildTubes() {
    std::vector<Ref<EventDispatcher>> tubes;
    const Template* piece = TemplateRegistry::Find(kPiece);
    if (piece == nullptr) {
        Log::Error(std::string("paint lab: no track piece \"") + kPiece + "\" to paint; the lab has no tubes");
        return tubes;
    }
    for (int i = 0; i < kTubes; ++i) {
        SceneObject& root = Instantiate(*piece, Vec3(kLaneSpacing * static_cast<float>(i), kTopY, 0.0f), PieceRotation());
        for (TubePainter* painter : root.GetComponentsInChildren<TubePainter>())
            tubes.emplace_back(&painter->sceneObject().AddComponent<EventDispatcher>());
    }
    return tubes;
}

// A dot where the pointer meets the tube; no collider, so presses go through it to the tube.
Template MarkerTemplate() {
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->name = "PaintLabMarker";
    material->color = kAccent;
    auto mesh = MeshBuilder().Sphere(0.12f, 4, 8, Color::White()).Build("PaintLabMarker");
    return Template{"PaintLabMarker", [material, mesh](SceneObject& root) {
                        MeshRenderer& r = root.AddComponent<MeshRenderer>();
                        r.mesh = mesh;
                        r.SetSharedMaterial(material);
                    }};
}

void BuildUi(PaintLab& lab) {
    Canvas& canvas = Canvas::Create("PaintLabUi");
    Transform& c = canvas.transform();
    Label("Title", c, Vec2(0.5f, 0.955f), Vec2(1000, 110), "PAINT LAB", 84.0f, kInk);
    lab.cellsText = &Label("RedCells", c, Vec2(0.5f, 0.905f), Vec2(1000, 80), PaintLab::CellsText(0), 56.0f, kInk);
    Text& hint = Label("Hint", c, Vec2(0.5f, 0.2f), Vec2(1000, 200), "DRAG TO LOOK AROUND\nPRESS A TUBE TO PAINT IT RED",
                       50.0f, kInk);
    hint.sceneObject().AddComponent<Destroyer>().time = kHintSeconds;
    PaintLab* l = &lab;
    Button& front = FaceButton("FrontViewButton", c, Vec2(0.5f, 0.07f), Vec2(460, 140), "FRONT VIEW", [l] { l->ShowFrontView(); });
    front.onPointerDown.Subscribe(&lab, &PaintLab::_OnButtonPressed);
    // Opened from the game's menu (development builds): the way back to the level and its menu.
    if (GameManager::Instance == nullptr) return;
    Button& back = FaceButton("BackButton", c, Vec2(0.11f, 0.955f), Vec2(200, 110), "BACK", [] {
        GameManager* game = GameManager::Instance;
        if (game == nullptr) return;
        if (game->gameUi) game->gameUi->sceneObject().SetActive(true);
        game->LoadCurrentLevel();
    });
    back.onPointerDown.Subscribe(&lab, &PaintLab::_OnButtonPressed);
}

}  // namespace

void Build() {
    Engine& engine = Engine::Current();
    engine.BeginConstruction();

    // The first level scene's daylight.
    Environments::BuildSky(Environments::ForScene(1));
    const std::vector<Ref<EventDispatcher>> tubes = BuildTubes();

    SceneObject& eye = SceneObject::Create("LabCamera");
    Camera& camera = eye.AddComponent<Camera>();
    camera.farClipPlane = 300.0f;
    OrbitalCamera& orbit = eye.AddComponent<OrbitalCamera>();
    orbit.cam = &camera;
    // The middle of the four rails.
    orbit.SetTarget(Vec3(kLaneSpacing * 0.5f * static_cast<float>(kTubes - 1), 0.0f, 0.0f));
    orbit.SetDistanceToTarget(kCameraDistance);

    PaintTest& paintTest = SceneObject::Create("PaintTest").AddComponent<PaintTest>();
    paintTest.cam = &camera;
    if (!tubes.empty()) paintTest.tubeTopaint = tubes.front()->sceneObject().GetComponent<TubePainter>();

    SimplePool& markers = SceneObject::Create("Markers").AddComponent<SimplePool>();
    markers.prefabReference = MarkerTemplate();

    PaintLab& lab = SceneObject::Create("PaintLab").AddComponent<PaintLab>();
    lab.orbit = &orbit;
    lab.paintTest = &paintTest;
    lab.tubes = tubes;
    lab.markers = &markers;
    BuildUi(lab);

    engine.EndConstruction();
}

}  // namespace PaintLabScene
