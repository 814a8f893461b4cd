/*
 * Fills in a finished race's results and plays them as a timed sequence. Init stores the place,
 * paint points and multiplier, and must run before the screen opens, because OnOpen starts the
 * routine that reads them. That routine banks the points first, then reveals titles, medal and
 * score, counts the points up and may unlock a colour. The list of rider times is separate:
 * ResetPlayerTimes gives each row a blank time and SetPlayerTime fills rows one by one, sharing
 * one text buffer.
 */
#include "game/ui/LevelCompleteUi.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/collection/SkinColorManager.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"

namespace {

constexpr int kCountTicks = 24;  // ticks over the two seconds of the count

// Truncates toward zero; products past the int range stop at its ends.
int TruncateToInt(float value) {
    // NaN would fail both comparisons below and reach the cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    // As a float the int maximum rounds up to 2147483648, which no int can hold, so equality must
    // stop here too.
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A scene object is switched directly, anything else through the object it sits on. Unset
// references are skipped, so callers need no checks.
template <class T>
void SetActive(const Ref<T>& element, bool active) {
    if (!element) return;
    if constexpr (std::is_same_v<T, SceneObject>) element->SetActive(active);
    else element->sceneObject().SetActive(active);
}

}  // namespace

std::string LevelCompleteUi::FormatRaceTime(double seconds) {
    std::string out;
    AppendRaceTime(out, seconds);
    return out;
}

void LevelCompleteUi::AppendRaceTime(std::string& out, double seconds) {
    // Written as a negation so that NaN gives dashes too, as do zero and negative times.
    if (!(seconds > 0.0)) {
        out += "---";
        return;
    }
    NumberFormat::Current().AppendFixed(out, seconds, 2);
    out += 's';
}

std::string LevelCompleteUi::FormatCount(int points) { return NumberFormat::Current().Grouped(points); }

std::string LevelCompleteUi::FormatMultiplier(float multiplier) { return NumberFormat::Current().General(multiplier); }

void LevelCompleteUi::Init(int newEndingPosition, int newPaintPoints, float pointsMultiplier) {
    endingPosition = newEndingPosition;
    paintPoints = static_cast<float>(newPaintPoints);
    paintPointsMultiplier = pointsMultiplier;

    if (positionTitle) positionTitle->SetText(GameManager::GetPositionString(endingPosition) + " PLACE!");
    if (endingPosition < 1)
        Log::Error("LevelCompleteUi: place " + std::to_string(endingPosition) +
                   " is not a race place; showing the first place's title and medal");
    // Place 1 gives index 0, and places from the fourth on share index 3: place 7 gives 6, clamped
    // to 3.
    const int a = std::clamp(endingPosition - 1, 0, 3);
    if (complimentText) complimentText->SetText(kCompliments[a]);
    // Held to the last sprite when there are fewer than four: with three, place 5 gives index 3
    // and then 2.
    if (medal && !medalSprites.empty())
        medal->sprite = medalSprites[static_cast<std::size_t>(std::min(a, static_cast<int>(medalSprites.size()) - 1))];
}

// Called when the screen has finished opening, so the sequence's waits begin after any fade.
void LevelCompleteUi::OnOpen() {
    AudioManager::PlayMusic(MusicPiece::Results);
    StartRoutine(IShowResults());
}

void LevelCompleteUi::PunchScaleHelper(SceneObject& t) {
    Tweens::PunchScale(t.transform(), Vec3(0.3f), 0.3f, 10, 1.0f);
}

void LevelCompleteUi::ResetPlayerTimes() {
    // Room for the longest line, "<u><color=#fff>20th:</color> 9999.99s</u>" and then some, so
    // the lines filled in as riders finish allocate nothing.
    constexpr std::size_t kLineBytes = 64;
    timeLine_.reserve(kLineBytes);
    for (int i = 0; i < static_cast<int>(playerTimeTexts.size()); ++i) {
        if (Text* label = playerTimeTexts[static_cast<std::size_t>(i)].Get()) label->ReserveText(kLineBytes);
        // A negative time is shown as dashes, so each row names its place before a rider has taken
        // it.
        SetPlayerTime(i, -1.0, Color::White(), false);
    }
}

// The index counts from zero, so index 0 writes the line of place 1. An index with no row is
// ignored, which lets a race have more riders than the list has rows.
void LevelCompleteUi::SetPlayerTime(int positionIndex, double time, Color color, bool underline) {
    if (positionIndex < 0 || positionIndex >= static_cast<int>(playerTimeTexts.size())) return;
    Text* label = playerTimeTexts[static_cast<std::size_t>(positionIndex)].Get();
    if (label == nullptr) return;
    label->color = color;
    timeLine_.clear();
    if (underline) timeLine_ += "<u>";
    // The tag covers the place alone, leaving `color` to tint the time after it.
    timeLine_ += "<color=#fff>";
    GameManager::AppendPositionString(timeLine_, positionIndex + 1);
    timeLine_ += ":</color> ";
    AppendRaceTime(timeLine_, time);
    if (underline) timeLine_ += "</u>";
    label->SetText(timeLine_);
}

Routine LevelCompleteUi::IShowResults() {
    // Kept as a reference that can be tested again, because the routine waits for seconds between
    // its uses of the manager.
    const Ref<SkinColorManager> manager(SkinColorManager::Instance);
    if (!manager) {
        Log::Error("LevelCompleteUi: no SkinColorManager is registered; no points are banked");
        // The button is shown even here, so the screen is not left without it.
        SetActive(button, true);
        co_return;
    }
    const Color skinColor = manager->GetSkinColor(manager->SelectedSkinColorIndex());
    // The fraction is dropped: 101 points at x1.5 make 151.5, and 151 are banked.
    const int totalPointsToAdd = TruncateToInt(paintPointsMultiplier * paintPoints);
    // Banked before anything is shown: a sequence cut short still keeps the points.
    const int before = manager->CurrentPoints();
    manager->AddPoints(totalPointsToAdd);
    // Read back instead of added up, so the bar ends at what the manager really holds. With a
    // price of 500, going from 400 to 550 points moves the bar from 0.8 to 1.1.
    const int after = manager->CurrentPoints();
    const float price = static_cast<float>(manager->NewColorUnlockPrice());
    const float fromT = static_cast<float>(before) / price;
    const float toT = static_cast<float>(after) / price;

    // Hides whatever the steps below reveal, so a second opening does not begin with the last
    // race's results on show.
    SetActive(container, false);
    SetActive(positionTitle, false);
    SetActive(complimentText, false);
    SetActive(noMedalText, false);
    SetActive(button, false);
    SetActive(paintScoreTitleText, false);
    if (paintScoreText) {
        paintScoreText->SetText("");
        paintScoreText->color = skinColor;
    }
    if (skinColorFill) {
        skinColorFill->SetFillAmount(fromT);
        skinColorFill->color = skinColor;
    }
    SetActive(newSkinColor, false);
    SetActive(skinColorFillContainer, false);
    SetActive(skinColorUnlockTitle, false);
    if (medal) medal->color = Color::Black();  // a silhouette until revealed
    co_await Seconds{1.5f};

    SetActive(container, true);
    co_await Seconds{0.5f};

    for (const Ref<Text>& title : {positionTitle, complimentText}) {
        if (!title) continue;
        SetActive(title, true);
        PunchScaleHelper(title->sceneObject());
    }
    AudioManager::PlayLevelComplete();
    co_await Seconds{1.0f};

    // The first three places get the medal and confetti and a 1 s pause; the others get the
    // no-medal text and half that.
    if (endingPosition <= 3) {
        if (medal) {
            PunchScaleHelper(medal->sceneObject());
            medal->color = Color::White();  // the picture in its own colours
            AudioManager::PlayStar();
        }
        if (confetti) {
            confetti->Play();
            AudioManager::PlayConfetti();
        }
        co_await Seconds{1.0f};
    } else {
        SetActive(noMedalText, true);
        co_await Seconds{0.5f};
    }

    // Decided once, before the count. When every colour is unlocked, the bar and its title stay
    // hidden and no unlock is tried below, however many points came in.
    const bool canUnlock = manager && manager->SkinsUnlocked() < static_cast<int>(manager->Colors.size());
    SetActive(skinColorFillContainer, canUnlock);
    SetActive(skinColorUnlockTitle, canUnlock);
    SetActive(paintScoreTitleText, true);
    if (paintScoreTitleText) paintScoreTitleText->SetText("Paint score x" + FormatMultiplier(paintPointsMultiplier));
    if (paintScoreText) paintScoreText->SetText("0");
    co_await Seconds{0.5f};

    // The count is its own tween on the counter label, so it can be brought to its end below
    // even when its last step would come after this routine's wait in the same frame.
    const Object* countOwner = paintScoreText ? static_cast<const Object*>(paintScoreText.Get())
                                              : static_cast<const Object*>(skinColorFill.Get());
    // The id is kept across the wait instead of the pointer, so the owner can be looked up again
    // and skipped if it is gone.
    const ObjectId countId = countOwner != nullptr ? countOwner->Id() : ObjectId{};
    if (countOwner != nullptr) {
        // The tween holds its own references and tests them at each step, since it runs apart from
        // this routine.
        const Ref<Text> counter = paintScoreText;
        const Ref<Image> fill = skinColorFill;
        // A tick at each step of the count, climbing as the points mount; none as it ends, where
        // a new colour may sound.
        Tweens::To(*countOwner, 0.0f, 1.0f, 2.0f, [counter, fill, totalPointsToAdd, fromT, toT, ticked = 0](float f) mutable {
            if (counter) counter->SetText(FormatCount(TruncateToInt(f * static_cast<float>(totalPointsToAdd))));
            if (fill) fill->SetFillAmount(fromT + f * (toT - fromT));
            // Half way, f = 0.5 gives step 12. A long frame that jumps from step 3 to step 6
            // sounds one tick, not three, because `ticked` takes the newest step.
            const int step = static_cast<int>(f * kCountTicks);
            if (totalPointsToAdd > 0 && step > ticked && step < kCountTicks) {
                ticked = step;
                AudioManager::PlayPointsTick(f);
            }
        });
    }
    co_await Seconds{2.0f};
    // Finishing the count here puts the full total and final fill in place before the unlock. A
    // step arriving later would write over the "0" set below.
    if (const Object* owner = Object::Find(countId)) Tweens::Kill(*owner, true);

    // A ratio of 1 or more means the banked points cover the price read at the start.
    if (canUnlock && toT >= 1.0f && manager) {
        const int index = manager->TryUnlockNewColor();
        if (newSkinColor) {
            newSkinColor->color = manager->GetSkinColor(index);
            SetActive(newSkinColor, true);
        }
        manager->SelectSkinColorIndex(index);
        AudioManager::PlayPurchase();  // a new colour is the player's to wear
        if (confetti) {
            confetti->Play();
            AudioManager::PlayConfetti();
        }
        if (newSkinColor) PunchScaleHelper(newSkinColor->sceneObject());
        if (paintScoreText) paintScoreText->SetText("0");
        SetActive(paintScoreTitleText, false);
        SetActive(skinColorUnlockTitle, false);
        co_await Seconds{1.0f};
    }
    // Hidden since the start of the sequence, so it cannot be pressed until the results have
    // played out.
    SetActive(button, true);
}
