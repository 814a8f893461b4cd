#pragma once
// A look-ahead peak limiter for interleaved stereo: what leaves it never rises above the ceiling,
// however many sounds pile up, and quiet passages pass unchanged. The gain falls ahead of a peak
// (the signal is delayed by the look-ahead) and recovers smoothly after it, so limiting is heard
// as a brief dip, not as distortion.
//
// The gain for each frame is the smallest gain any frame within the look-ahead window needs,
// averaged over the window: every average that reaches a peak's frame includes that peak's need,
// so the ceiling holds exactly. No allocation after construction.
#include <vector>

class PeakLimiter {
public:
    // ceiling as a linear level (0.89 is about -1 dBFS); lookAheadFrames ≥ 1.
    PeakLimiter(float ceiling, int lookAheadFrames, float releaseSeconds, int sampleRate);

    // Limits `frames` stereo frames in place. The output lags the input by LatencyFrames().
    void Process(float* interleaved, int frames);
    int LatencyFrames() const { return window_ - 1; }
    float Ceiling() const { return ceiling_; }
    // The gain applied to the last frame processed (1 when nothing is being limited).
    float CurrentGain() const { return gain_; }

private:
    float ceiling_;
    int window_;
    float release_;  // share of the distance to the target gain recovered per frame
    std::vector<float> needs_;    // gain each of the last window_ input frames needs
    std::vector<float> minima_;   // the window minimum at each of the last window_ frames
    std::vector<float> delayed_;  // the last window_ - 1 input frames, interleaved
    int at_ = 0;                  // ring position, shared by the three rings
    double minimaSum_;
    float gain_ = 1.0f;
};
