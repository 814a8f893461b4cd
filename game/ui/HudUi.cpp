/*
 * Writes the race figures into labels, a fill bar and a marker, and skips whichever element is not
 * set. Init also puts the progress back to zero.
 */
#include "game/ui/HudUi.h"

#include <string>

#include "engine/core/Math.h"
#include "engine/core/NumberFormat.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void HudUi::Init(int level) {
    if (currentLevelText) currentLevelText->SetText(std::to_string(level));
    // Widened before the addition, so the largest int does not overflow.
    if (nextLevelText) nextLevelText->SetText(std::to_string(static_cast<long long>(level) + 1));
    SetProgressT(0.0f);
}

void HudUi::SetProgressT(float t) {
    if (fillNode && progressFillFrom && progressFillTo) {
        const Vec3 from = progressFillFrom->transform().position();
        const Vec3 to = progressFillTo->transform().position();
        // Both ends are read on every call, so the marker keeps its place between them if the
        // layout moves; t = 0.25 puts it a quarter of the way along.
        fillNode->transform().SetPosition(Math::Lerp(from, to, t));
    }
    if (progressFill) progressFill->SetFillAmount(t);
}

void HudUi::SetPaintScore(int score) {
    if (paintScore) paintScore->SetText(NumberFormat::Current().N0(score));
}

void HudUi::SetPaintScoreTextColor(Color color) {
    if (paintScore) paintScore->color = color;
}

void HudUi::SetLevelFillColor(Color color) {
    if (progressFill) progressFill->color = color;
}
