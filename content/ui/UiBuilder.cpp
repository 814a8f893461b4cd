/*
 * Builds screen elements under a given parent from a few layered helpers. Element and Stretched
 * create the rectangle, and the other helpers add images, text or behaviour to it, returning the
 * component a caller is likely to adjust. FaceButton combines them into a small tree whose root
 * takes the presses while its child faces only draw.
 */
#include "content/ui/UiBuilder.h"

#include "content/art/Patterns.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/track/TextureRawImageOffsetter.h"
#include "game/ui/CustomButton.h"

namespace UiBuilder {

// The same anchor serves as both minimum and maximum, so the element is pinned to one point and
// keeps its size when the parent's changes.
RectTransform& Element(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Vec2 offset) {
    RectTransform& rect = RectTransform::Create(name, &parent);
    rect.SetLayout(anchor, anchor, Vec2(0.5f), offset, size);
    return rect;
}

RectTransform& Stretched(const std::string& name, Transform& parent) {
    RectTransform& rect = RectTransform::Create(name, &parent);
    rect.StretchToParent();
    return rect;
}

Image& Panel(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Color color) {
    Image& image = Element(name, parent, anchor, size).sceneObject().AddComponent<Image>();
    image.color = color;
    return image;
}

Text& Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, const std::string& text,
            float fontSize, Color color) {
    Text& label = Element(name, parent, anchor, size).sceneObject().AddComponent<Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

Button& FaceButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, const std::string& caption,
                   std::function<void()> onClick, Color face, Color shadow) {
    RectTransform& root = Element(name, parent, anchor, size);
    SceneObject& object = root.sceneObject();
    // An invisible hit area over both faces, so the sunk top never opens a gap under the pointer.
    object.AddComponent<Image>().color = Color::Clear();
    Button& button = object.AddComponent<Button>();

    // A button 100 high has a depth of 8: both faces are 92 high, shifted 4 down and 4 up, so
    // together they fill the full height and 8 units of shadow show below the top.
    const float depth = size.y * 0.08f;
    RectTransform& bottom = Element("Bottom", root.transform(), Vec2(0.5f), size - Vec2(0, depth), Vec2(0, -depth / 2));
    Image& bottomFace = bottom.sceneObject().AddComponent<Image>();
    bottomFace.color = shadow;
    bottomFace.raycastTarget = false;
    RectTransform& top = Element("Top", root.transform(), Vec2(0.5f), size - Vec2(0, depth), Vec2(0, depth / 2));
    Image& topFace = top.sceneObject().AddComponent<Image>();
    topFace.color = face;
    topFace.raycastTarget = false;
    // A child of the top face, so the caption moves with it when pressed.
    Text& text = Label("Caption", top.transform(), Vec2(0.5f), size - Vec2(0, depth), caption, size.y * 0.42f);
    text.color = Color::White();

    CustomButton& look = object.AddComponent<CustomButton>();
    look.top = &top;
    look.bottom = &bottom;
    button.onPointerDown.Subscribe(&look, &CustomButton::Down);
    button.onPointerUp.Subscribe(&look, &CustomButton::Up);
    // Calling an empty std::function throws, so a button made without an action gets no click
    // subscriber.
    if (onClick) button.onClick.Subscribe(&button, std::move(onClick));
    return button;
}

void DriftingStripes(Transform& parent) {
    // Comes first so that the pattern is registered before the image refers to it by name.
    Patterns::Register();
    RectTransform& rect = Stretched("DriftingStripes", parent);
    RawImage& image = rect.sceneObject().AddComponent<RawImage>();
    // With the repeats set below, one tile on a 1080 × 1920 canvas is 270 by about 274 units,
    // nearly square.
    image.textureName = Patterns::kStripes;
    image.raycastTarget = false;
    // A stripe every quarter of the screen's width, whatever its height.
    image.uvRect = Rect(0.0f, 0.0f, 4.0f, 7.0f);
    rect.sceneObject().AddComponent<TextureRawImageOffsetter>().direction = Vec2(0.05f, 0.02f);
}

}  // namespace UiBuilder
