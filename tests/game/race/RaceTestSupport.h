#pragma once
// Small pieces of the finish area for race tests.
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/race/Pillow.h"
#include "game/rider/Avatar.h"
#include "engine/render/Animator.h"

namespace RaceTest {

// A pillow with a cushion renderer and, unless told otherwise, a distance readout.
inline Pillow& BuildPillow(SceneObject& root, bool withReadout = true) {
    Pillow& pillow = root.AddComponent<Pillow>();
    pillow.rend = &SceneObject::Create("Cushion", &root.transform()).AddComponent<MeshRenderer>();
    if (withReadout) pillow.distanceText = &SceneObject::Create("Distance", &root.transform()).AddComponent<Text>();
    return pillow;
}

// The template bots' pillows are copied from, standing at `position`.
inline Template PillowTemplate(Vec3 position) {
    return Template{"Pillow", [position](SceneObject& root) {
                        root.transform().SetPosition(position);
                        BuildPillow(root);
                    }};
}

// A rider's umbrella comes down on a press and goes up on a release.
inline bool Pressed(const Avatar& rider) { return !rider.animator->GetBool("UmbrellaUp"); }

}  // namespace RaceTest
