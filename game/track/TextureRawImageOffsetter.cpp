/*
 * Sets the UV origin from total game time instead of adding steps; the rectangle's width and
 * height are left alone.
 */
#include "game/track/TextureRawImageOffsetter.h"

#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"

void TextureRawImageOffsetter::Start() { rend = GetComponent<RawImage>(); }

void TextureRawImageOffsetter::Update() {
    const float t = Time::time();
    Rect& uv = rend->uvRect;
    uv.x = t * direction.x;
    uv.y = t * direction.y;
}
