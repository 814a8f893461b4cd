#pragma once
// One swatch of the skin colour screen: an image tinted with its palette colour and an outline
// that rings the selected one. The screen sets its owner and palette index on every refresh;
// the scene binds OnCliCked to the swatch's click.
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Image;
class Outline;
class SkinColorUi;

class SkinColorButton final : public Component {
public:
    static constexpr Color kSelectedOutline{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Color kUnselectedOutline{1.0f, 1.0f, 1.0f, 1.0f};

    SkinColorUi* skinColorUi() const { return skinColorUi_.Get(); }
    void SetSkinColorUi(SkinColorUi* screen);
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    Ref<Image> image;
    Ref<Outline> outline;

    void SetColor(Color color);
    void SetSelected(bool selected);
    void OnCliCked();

private:
    Ref<SkinColorUi> skinColorUi_;
    int index_ = 0;
};
