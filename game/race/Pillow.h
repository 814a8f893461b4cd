#pragma once
// A cushion that slides under a rider who has crossed the finish line and shows how far the
// rider has come since.
#include <memory>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Avatar;
class Material;
class MeshRenderer;
class Text;

class Pillow final : public Component {
public:
    Ref<MeshRenderer> rend;
    Ref<Text> distanceText;  // may be absent
    Ref<Avatar> avatar;
    bool allowDistanceMeasure = true;

    void SetAvatar(Avatar* newAvatar);
    void ShowMeter(bool show);
    void StopMeter() { allowDistanceMeasure = false; }
    void SetMaterial(std::shared_ptr<Material> newMat);

protected:
    void Start() override;
    void Update() override;
};
