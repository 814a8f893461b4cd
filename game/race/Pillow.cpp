/*
 * Ties a pillow to one rider: SetAvatar dresses it in the rider's skin material and shows the
 * readout, then Update follows the rider and passes the distance back.
 */
#include "game/race/Pillow.h"

#include "engine/core/NumberFormat.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/rider/Avatar.h"

void Pillow::Start() {
    if (distanceText) ShowMeter(false);
}

void Pillow::SetAvatar(Avatar* newAvatar) {
    avatar = newAvatar;
    if (rend && newAvatar != nullptr) rend->SetSharedMaterial(newAvatar->SkinMaterial());
    if (distanceText) ShowMeter(true);
}

void Pillow::ShowMeter(bool show) {
    if (distanceText) distanceText->sceneObject().SetActive(show);
}

void Pillow::SetMaterial(std::shared_ptr<Material> newMat) {
    if (rend) rend->SetSharedMaterial(std::move(newMat));
}

void Pillow::Update() {
    if (!avatar) return;
    const Vec3 rider = avatar->transform().position();
    transform().SetPosition(Vec3(rider.x, transform().position().y, rider.z));
    // Measured in the parent's space, so it must be read after the move above.
    const float d = transform().localPosition().x;
    avatar->SetExtraSlideDistance(d);
    // StopMeter freezes only this text; following the rider goes on.
    if (distanceText && allowDistanceMeasure) {
        distanceText->SetText(NumberFormat::Current().Fixed(d, 2) + "m");
    }
}
