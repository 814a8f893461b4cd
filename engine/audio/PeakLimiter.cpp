#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

PeakLimiter::PeakLimiter(float ceiling, int lookAheadFrames, float releaseSeconds, int sampleRate)
    : ceiling_(ceiling),
      window_(std::max(1, lookAheadFrames)),
      release_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 1e-4f) * static_cast<float>(std::max(sampleRate, 1))))),
      needs_(static_cast<std::size_t>(window_), 1.0f),
      minima_(static_cast<std::size_t>(window_), 1.0f),
      delayed_(static_cast<std::size_t>(window_) * 2, 0.0f),
      minimaSum_(window_) {}

void PeakLimiter::Process(float* interleaved, int frames) {
    const std::size_t w = static_cast<std::size_t>(window_);
    for (int f = 0; f < frames; ++f) {
        float* frame = interleaved + 2 * static_cast<std::size_t>(f);
        const float left = std::isfinite(frame[0]) ? frame[0] : 0.0f;
        const float right = std::isfinite(frame[1]) ? frame[1] : 0.0f;
        const float peak = std::max(std::abs(left), std::abs(right));
        const std::size_t at = static_cast<std::size_t>(at_);
        needs_[at] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        float minimum = 1.0f;
        for (float need : needs_) minimum = std::min(minimum, need);
        minimaSum_ += minimum - minima_[at];
        minima_[at] = minimum;
        const float target = static_cast<float>(minimaSum_ / static_cast<double>(w));
        // Down at once to the target (the look-ahead has already made it smooth), up gently.
        gain_ = target < gain_ ? target : gain_ + (target - gain_) * release_;
        // The frame leaving the delay is the one window_ - 1 frames back; the newest goes in.
        const std::size_t out = (at + 1) % w;
        float outLeft = left, outRight = right;
        if (w > 1) {
            outLeft = delayed_[2 * out];
            outRight = delayed_[2 * out + 1];
            delayed_[2 * at] = left;
            delayed_[2 * at + 1] = right;
        }
        // Rounding in the running sum may leave a hair over the ceiling; it never passes.
        frame[0] = std::clamp(outLeft * gain_, -ceiling_, ceiling_);
        frame[1] = std::clamp(outRight * gain_, -ceiling_, ceiling_);
        at_ = static_cast<int>(out);
    }
}
