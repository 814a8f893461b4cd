/*
 * Holds the process-wide state behind the static functions: a non-owning pointer to the current
 * backend, the resource id counter and the list of first looks.
 */
#include "engine/render/RenderBackend.h"

#include <utility>

namespace {
RenderBackend* current = nullptr;
std::uint64_t lastResourceId = 0;

std::vector<UiLook>& firstLooks() {
    static std::vector<UiLook> looks;
    return looks;
}
}  // namespace

void RenderBackend::SetFirstLooks(std::vector<UiLook> looks) { firstLooks() = std::move(looks); }
const std::vector<UiLook>& RenderBackend::FirstLooks() { return firstLooks(); }

RenderBackend* RenderBackend::Current() { return current; }

RenderBackend* RenderBackend::SetCurrent(RenderBackend* backend) {
    RenderBackend* previous = current;
    current = backend;
    return previous;
}

// Pre-increment makes the first id 1, so 0 is not handed out.
std::uint64_t RenderBackend::NextResourceId() { return ++lastResourceId; }
