#pragma once
// Makes, one step a frame while the splash plays, what the main and level scenes would otherwise
// make in the frame that builds them (pictures, the physics world): the splash lasts seconds, a
// scene's first frame should not. It waits for the logo's pictures, which are needed first.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class LogoPainter;

class WarmUp final : public Component {
public:
    // In order, one a frame; a step that answers false runs again the next frame. Each is safe
    // to skip: whatever it makes is made on first use otherwise.
    std::vector<std::function<bool()>> steps;
    Ref<LogoPainter> after;  // nothing runs until it is done

    bool Done() const { return next_ == steps.size(); }

protected:
    void Update() override;

private:
    std::size_t next_ = 0;
};
