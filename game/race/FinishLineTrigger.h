#pragma once
// The finish line of a level: a trigger volume followed by a row of multiplier segments, each
// with its label. The segments are laid out in a new random order every level, once the loader
// has moved the area to the end of the track. Handing riders their pillows comes with the rider.
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class FinishLineSegment;
class Text;

class FinishLineTrigger final : public Component {
public:
    std::vector<Ref<FinishLineSegment>> finishLineSegments;
    std::vector<Ref<Text>> finishLineTexts;  // one per segment, not shuffled

    // Shuffles the segments and places them end to end along local x from 0, each label centred
    // over its segment.
    void DistributeFinishLineSegments();
};
