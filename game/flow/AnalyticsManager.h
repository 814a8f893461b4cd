#pragma once
// The game's one link to the outside services: initialises the analytics service and the social
// platform's SDK when created, and reports level starts and completions as progression events
// named "level N". No failure or abandon event exists.
#include <string>

#include "engine/scene/Component.h"

class AnalyticsManager final : public Component {
public:
    static void OnLevelStarted(int level);
    static void OnLevelCompleted(int level);

    // "level 7" for level 7.
    static std::string LevelEventName(int level);

protected:
    void Awake() override;
};
