#pragma once
// The finish line of a level: a trigger volume followed by a row of multiplier segments, each
// with its label. Every rider crossing it gets a pillow that follows it to rest; the segments are
// laid out in a new random order every level, once the loader has moved the area to the end of
// the track.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

class FinishLineSegment;
class Pillow;
class Text;

class FinishLineTrigger final : public Component {
public:
    Ref<Pillow> playerPillow;  // placed in the scene
    Template clonePillow;      // one copy per bot that crosses, when no spare is left
    // Copies built with the level, inactive, so a bot's crossing builds nothing: each is handed
    // out at `botPillowOffset` from the area's origin, wherever the loader has moved the area.
    std::vector<Ref<Pillow>> sparePillows;
    Vec3 botPillowOffset{0.0f};
    std::vector<Ref<FinishLineSegment>> finishLineSegments;
    std::vector<Ref<Text>> finishLineTexts;  // one per segment, not shuffled
    std::vector<Ref<Pillow>> pillows;        // handed out so far, in order of crossing

    void OnTriggerEnter(Collider& other) override;
    // Freezes the distance readouts of the pillows handed out so far.
    void StopPillowMeters();

    // Shuffles the segments and places them end to end along local x from 0, each label centred
    // over its segment.
    void DistributeFinishLineSegments();

private:
    Pillow* TakeSparePillow();
};
