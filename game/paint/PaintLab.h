#pragma once
// The paint lab, a developer's scene for looking at tube paint: a press on a tube paints that tube
// red under the pointer (PaintTest), a drag anywhere else orbits the camera (OrbitalCamera), and
// a press on one of the lab's buttons does neither. While a tube is painted, each frame leaves a
// short-lived dot where the pointer's ray meets the tube, so the cells PaintTest turns red can be
// compared with the spot actually pointed at; the dots are recycled through a pool.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class EventDispatcher;
class OrbitalCamera;
class PaintTest;
class SceneObject;
class SimplePool;
class Text;
class TubePainter;

class PaintLab final : public Component {
public:
    Ref<OrbitalCamera> orbit;
    Ref<PaintTest> paintTest;
    std::vector<Ref<EventDispatcher>> tubes;  // one per tube object; its TubePainter is painted
    Ref<SimplePool> markers;                  // the dots
    float markerTime = 0.5f;                  // seconds of game time a dot stays
    Ref<Text> cellsText;                      // the count of red cells on every tube

    // A press that began on a tube: that tube is painted until the pointer is lifted.
    void _OnTubePressed(SceneObject& tube);
    // A press one of the lab's buttons took.
    void _OnButtonPressed();
    // The camera back where PaintTest maps the pointer onto the tubes' plane: looking along +z.
    void ShowFrontView();

    int RedCells() const;
    static std::string CellsText(int redCells);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EndPress();
    void DropMarker();

    Ref<TubePainter> stroke_;  // the tube being painted during this press
    int shownCells_ = -1;
};
