/*
 * Hands a pillow to a rider entering the finish volume and lays out the row of multiplier
 * segments. A crossing finds the rider through the AvatarCollider on the object that entered,
 * picks a pillow, reports the crossing to the rider and then binds the pillow to it. `pillows`
 * keeps what was handed out, so StopPillowMeters can freeze those readouts later.
 */
#include "game/race/FinishLineTrigger.h"

#include <utility>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/flow/AudioManager.h"
#include "game/race/FinishLineSegment.h"
#include "game/race/Pillow.h"
#include "game/rider/Avatar.h"
#include "game/rider/AvatarCollider.h"
#include "game/ui/LevelCompleteUi.h"

// Every entry of a rider's collider counts: the line keeps no record of who has crossed.
void FinishLineTrigger::OnTriggerEnter(Collider& other) {
    AvatarCollider* relay = other.GetComponent<AvatarCollider>();
    if (relay == nullptr || !relay->avatar) return;
    Avatar& rider = *relay->avatar;
    Pillow* pillow = nullptr;
    if (rider.isPlayer) {
        pillow = playerPillow.Get();
    } else if (Pillow* spare = TakeSparePillow()) {
        SceneObject& copy = spare->sceneObject();
        const float yaw = static_cast<float>(Random::Range(0, 360));
        copy.transform().SetPosition(transform().position() + botPillowOffset);
        // With the yaw on the left the turn is about the world's vertical axis, whatever tilt the
        // pillow already has.
        copy.transform().SetRotation(Math::EulerToQuat(Vec3(0, yaw, 0)) * copy.transform().rotation());
        copy.SetActive(true);
        pillow = spare;
    } else if (clonePillow.build) {
        SceneObject& copy = Instantiate(clonePillow);
        const float yaw = static_cast<float>(Random::Range(0, 360));
        copy.transform().SetRotation(Math::EulerToQuat(Vec3(0, yaw, 0)) * copy.transform().rotation());
        pillow = copy.GetComponent<Pillow>();
    }
    if (rider.isPlayer && !rider.FinishedRace()) AudioManager::PlayFinishLine();
    rider.OnFinishLineCrossed();
    // The crossing has been reported by now, so a rider without a pillow still finishes.
    if (pillow == nullptr) return;
    pillow->SetAvatar(&rider);
    pillows.push_back(pillow);
}

// Takes from the back and throws away entries whose pillow is gone; null means the caller has to
// build a copy.
Pillow* FinishLineTrigger::TakeSparePillow() {
    while (!sparePillows.empty()) {
        Pillow* spare = sparePillows.back().Get();
        sparePillows.pop_back();
        if (spare) return spare;
    }
    return nullptr;
}

void FinishLineTrigger::StopPillowMeters() {
    for (const Ref<Pillow>& p : pillows)
        if (p) p->StopMeter();
}

void FinishLineTrigger::DistributeFinishLineSegments() {
    const int n = static_cast<int>(finishLineSegments.size());
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        // Needs a range that leaves out its upper bound, as index n is past the end.
        const int j = Random::Range(0, n);
        std::swap(finishLineSegments[static_cast<std::size_t>(i)], finishLineSegments[static_cast<std::size_t>(j)]);
    }
    // `s` is the left edge of the next segment: widths 2 and 3 put segments at 0 and 2 and labels
    // at 1 and 3.5. An empty slot takes no width.
    float s = 0.0f;
    for (int i = 0; i < n; ++i) {
        FinishLineSegment* segment = finishLineSegments[static_cast<std::size_t>(i)].Get();
        if (segment == nullptr) continue;
        Transform& t = segment->transform();
        const Vec3 p = t.localPosition();
        t.SetLocalPosition(Vec3(s, p.y, p.z));
        const float w = t.localScale().x;
        if (static_cast<std::size_t>(i) < finishLineTexts.size() && finishLineTexts[static_cast<std::size_t>(i)]) {
            Text& label = *finishLineTexts[static_cast<std::size_t>(i)];
            // The same general form the results screen prints the multiplier in: 1.5 gives x1.5.
            label.SetText("x" + LevelCompleteUi::FormatMultiplier(segment->multiplier));
            label.transform().SetLocalPosition(Vec3(s + w * 0.5f, -0.49f, 3.0f));
        }
        s += w;
    }
}
