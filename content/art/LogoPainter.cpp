/*
 * Spreads drawing the logo over frames, but finishes a picture at once when its image shows.
 */
#include "content/art/LogoPainter.h"

#include <chrono>

#include "engine/ui/Image.h"

namespace {

bool Showing(const Ref<Image>& image) { return image && image->DrawColor().a > 0.0f; }

}  // namespace

void LogoPainter::LateUpdate() {
    if (painting_.Done()) return;
    if (Showing(badge)) painting_.Finish(Logo::kBadgeSprite);
    if (Showing(name)) painting_.Finish(Logo::kNameSprite);
    // Even a zero budget draws one row if any remain.
    painting_.Continue(std::chrono::microseconds(static_cast<long long>(budgetMs * 1000.0f)));
}
