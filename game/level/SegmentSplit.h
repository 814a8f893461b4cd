#pragma once
// The trigger where four lanes merge into the single lane (ENTER) or open again (EXIT). Every
// rider passing it, player or bot, is moved sideways: into the split's own z, or back to its
// own lane.
#include <cstdint>

#include "engine/scene/Component.h"

class SegmentSplit final : public Component {
public:
    enum class TriggerType : std::int32_t { ENTER = 0, EXIT = 1 };

    TriggerType triggerType = TriggerType::ENTER;

    void OnTriggerEnter(Collider& other) override;
};
