#pragma once
// Frame times and device work of a run, summed up for --stats.
#include <string>
#include <vector>

struct FrameStats;

class LoopStats {
public:
    // `workMs`: the frame's update and render; `device` may be null (nothing was drawn).
    void AddFrame(double workMs, double renderMs, const FrameStats* device);
    // A few lines: frames, frame time mean / median / 95th percentile / max, render time, draw
    // calls and triangles of the last frame and the most of any frame.
    std::string Summary() const;

private:
    std::vector<double> work_;
    double renderTotal_ = 0.0;
    int drawnFrames_ = 0;
    int lastDrawCalls_ = 0, maxDrawCalls_ = 0;
    long long lastTriangles_ = 0, maxTriangles_ = 0;
};
