/*
 * Decides what a held pointer does: paint the tube the press began on, or leave the drag to the
 * orbit camera. A tube's mouse-down event stores its painter in stroke_ and switches the orbit
 * off. While the button stays down, LateUpdate hands stroke_ to PaintTest and drops the dots; once
 * it is up, EndPress clears the stroke and switches the orbit on again. The red cells are
 * recounted every frame.
 */
#include "game/paint/PaintLab.h"

#include "engine/core/Color.h"
#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/camera/OrbitalCamera.h"
#include "game/paint/PaintTest.h"
#include "game/paint/TubePainter.h"
#include "game/util/EventDispatcher.h"
#include "game/util/SimplePool.h"

namespace {
// Has to match the colour PaintTest paints with, or RedCells misses the painted cells.
const Color kRed(1, 0, 0, 1);
}

void PaintLab::Start() {
    for (const Ref<EventDispatcher>& tube : tubes)
        if (tube) tube->onMouseDown.Subscribe(this, &PaintLab::_OnTubePressed);
    // The tubes are painted only during a press that began on one of them.
    if (paintTest) paintTest->tubeTopaint = nullptr;
    ShowFrontView();
}

void PaintLab::OnDestroy() {
    for (const Ref<EventDispatcher>& tube : tubes)
        if (tube) tube->onMouseDown.Unsubscribe(this, &PaintLab::_OnTubePressed);
}

void PaintLab::_OnTubePressed(SceneObject& tube) {
    TubePainter* painter = tube.GetComponent<TubePainter>();
    if (painter == nullptr) return;
    stroke_ = painter;
    if (orbit) orbit->SetEnabled(false);
}

void PaintLab::_OnButtonPressed() {
    if (orbit) orbit->SetEnabled(false);
}

void PaintLab::ShowFrontView() {
    if (!orbit) return;
    orbit->transform().SetRotation(Quat(1, 0, 0, 0));
    orbit->MoveCameraByDirection(Vec3(0.0f));
}

void PaintLab::LateUpdate() {
    // True on each frame without the button, not only at release, so EndPress has to bear being
    // repeated.
    if (!Input::GetMouseButton()) {
        EndPress();
    } else if (stroke_ && paintTest) {
        // PaintTest paints from where the pointer was on its previous frame: it gets the tube only
        // from the frame after the press, so a stroke never joins onto the end of the last one.
        if (!paintTest->tubeTopaint) paintTest->tubeTopaint = stroke_;
        DropMarker();
    }
    const int cells = RedCells();
    // shownCells_ starts at -1, which no count can equal, so the first frame writes the text even
    // when the count is 0.
    if (cells != shownCells_ && cellsText) cellsText->SetText(CellsText(cells));
    shownCells_ = cells;
}

void PaintLab::EndPress() {
    stroke_ = nullptr;
    if (paintTest) paintTest->tubeTopaint = nullptr;
    if (orbit) orbit->SetEnabled(true);
}

// Call only with stroke_ set, as LateUpdate does: it is dereferenced below without a test.
void PaintLab::DropMarker() {
    if (!markers || !orbit || !orbit->cam) return;
    const PhysicsWorld* world = PhysicsWorld::TryGet();
    if (world == nullptr) return;
    const Camera& cam = *orbit->cam;
    const Ray ray = cam.ScreenPointToRay(Input::MousePosition());
    const auto hit = world->Raycast(ray.origin, ray.direction, cam.farClipPlane);
    // A hit on another object leaves no dot, so the tube's collider has to sit on the same object
    // as its TubePainter.
    if (!hit || hit->collider == nullptr || &hit->collider->sceneObject() != &stroke_->sceneObject()) return;
    SceneObject& dot = markers->Instantiate();
    dot.transform().SetPosition(hit->point);
    markers->AddToPoolIn(dot, markerTime);
}

int PaintLab::RedCells() const {
    int count = 0;
    for (const Ref<EventDispatcher>& tube : tubes) {
        const TubePainter* painter = tube ? tube->GetComponent<TubePainter>() : nullptr;
        if (painter == nullptr || !painter->paintTex) continue;
        const Texture2D& strip = *painter->paintTex;
        // The strip is one cell wide, so column 0 holds all of its cells.
        for (int row = 0; row < strip.height(); ++row)
            if (TubePainter::SameColor(strip.GetPixel(0, row), kRed)) ++count;
    }
    return count;
}

std::string PaintLab::CellsText(int redCells) { return "RED CELLS " + std::to_string(redCells); }
