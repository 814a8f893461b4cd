#include "engine/render/RenderBackend.h"

namespace {
RenderBackend* current = nullptr;
std::uint64_t lastResourceId = 0;
}  // namespace

RenderBackend* RenderBackend::Current() { return current; }

RenderBackend* RenderBackend::SetCurrent(RenderBackend* backend) {
    RenderBackend* previous = current;
    current = backend;
    return previous;
}

std::uint64_t RenderBackend::NextResourceId() { return ++lastResourceId; }
