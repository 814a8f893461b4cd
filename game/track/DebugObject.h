#pragma once
// Marks an object that exists only in development builds: release builds remove it before it
// shows up.
#include "engine/scene/Component.h"

class DebugObject final : public Component {
protected:
    void Start() override;
};
