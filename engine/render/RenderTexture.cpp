/*
 * Gives an off-screen target a size of at least 1x1 and a fresh id, and tracks the active target
 * without owning it.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/render/RenderBackend.h"

namespace {
RenderTexture* activeTarget = nullptr;
}  // namespace

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), id_(RenderBackend::NextResourceId()) {}

RenderTexture::~RenderTexture() {
    // Otherwise a later Texture2D::ReadPixels would pass on a dangling pointer.
    if (activeTarget == this) activeTarget = nullptr;
    if (RenderBackend* backend = RenderBackend::Current()) backend->ReleaseRenderTexture(*this);
}

RenderTexture* RenderTexture::active() { return activeTarget; }
void RenderTexture::SetActive(RenderTexture* target) { activeTarget = target; }
