#pragma once
// Robert Penner's easing curves, with the constants common tween libraries use, so motion tuned
// against those libraries looks the same here.
#include <optional>
#include <string_view>

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// What a tween uses when it names no curve.
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of `t`, clamped to [0, 1] first (NaN counts as 0). Every curve is exactly 0 at 0
// and exactly 1 at 1; back and elastic overshoot in between.
float Evaluate(Ease ease, float t);

// The curve spelled as its enumerator ("OutQuad"), case-sensitive, for data files. Nothing for an
// unknown name: the caller knows which file and field to name in its message.
std::optional<Ease> EaseFromName(std::string_view name);
