#pragma once
// A hand picture that demonstrates a gesture: it fades in at its start, glides through the
// points of its path, fades out at the last one and starts again, for as long as its object is
// enabled. The scene's own events call Go (and Restart).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class MeshRenderer;

class TutorialHand final : public Component {
public:
    static constexpr float kFadeSeconds = 0.2f;

    std::vector<Vec3> to{Vec3(0.0f), Vec3(0.0f)};  // offsets of the path's points from the start
    float moveSpeed = 0.5f;                        // units per second
    bool localPosition = false;                    // work in the parent's space rather than the world's
    Ref<MeshRenderer> sr;                          // the picture
    int goingIndex = 0;                            // the point being approached
    Vec3 startingPos{0.0f};
    Vec3 target{0.0f};
    bool canMove = false;

    Vec3 Position() const;
    void SetPosition(Vec3 position);

    void Go();
    void Restart();
    Vec3 GetPositionByIndex(int i) const;

protected:
    void Start() override;
    void Update() override;

private:
    Routine IGo();
    Routine IRestart();
    void FadeTo(float alpha);
};
