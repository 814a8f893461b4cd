#include "game/track/TextureOffsetter.h"

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

void TextureOffsetter::Start() { rend = GetComponent<MeshRenderer>(); }

void TextureOffsetter::Update() {
    // The offset grows without bound; the texture's repeat wrap mode makes that a loop.
    rend->material().mainTextureOffset = Time::time() * direction;
}
