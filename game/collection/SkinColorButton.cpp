/*
 * Passes colour and selection changes on to the swatch's image and outline, and its click to the
 * owning screen, skipping whichever of these references is empty.
 */
#include "game/collection/SkinColorButton.h"

#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "game/ui/SkinColorUi.h"

void SkinColorButton::SetSkinColorUi(SkinColorUi* screen) { skinColorUi_ = screen; }

void SkinColorButton::SetColor(Color color) {
    if (image) image->color = color;
}

void SkinColorButton::SetSelected(bool selected) {
    if (outline) outline->effectColor = selected ? kSelectedOutline : kUnselectedOutline;
}

void SkinColorButton::OnCliCked() {
    if (SkinColorUi* screen = skinColorUi()) screen->OnButtonClicked(*this);
}
