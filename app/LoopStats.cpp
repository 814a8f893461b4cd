/*
 * Keeps the work time of each frame handed in and running totals of the drawn ones, then sorts a
 * copy of the times into a text summary.
 */
#include "app/LoopStats.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/render/gl/FrameStats.h"

void LoopStats::AddFrame(double workMs, double renderMs, const FrameStats* device) {
    work_.push_back(workMs);
    if (!device) return;
    renderTotal_ += renderMs;
    ++drawnFrames_;
    lastDrawCalls_ = device->drawCalls;
    lastTriangles_ = device->triangles;
    maxDrawCalls_ = std::max(maxDrawCalls_, device->drawCalls);
    maxTriangles_ = std::max(maxTriangles_, device->triangles);
}

std::string LoopStats::Summary() const {
    char line[256];
    std::string out;
    // Leaves before the statistics: with no frames the mean would divide by zero and size() - 1
    // would wrap around.
    if (work_.empty()) return "stats: no frames ran\n";
    std::vector<double> sorted = work_;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    // Takes an actual frame time without interpolating, its index cut down: with 100 frames, p95
    // is 0.95 * 99 = 94.05, so index 94; with 4 frames, the median is index 1.
    const auto at = [&](double q) { return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };
    std::snprintf(line, sizeof line, "stats: %zu frames; frame time (update + render) mean %.2f ms, median %.2f, p95 %.2f, max %.2f\n",
                  sorted.size(), mean, at(0.5), at(0.95), sorted.back());
    out += line;
    if (drawnFrames_ == 0) {
        out += "stats: nothing was drawn (headless without a renderer)\n";
        return out;
    }
    std::snprintf(line, sizeof line,
                  "stats: %d frames drawn, render mean %.2f ms; last frame %d draw calls, %lld triangles; most %d draw calls, %lld triangles\n",
                  drawnFrames_, renderTotal_ / drawnFrames_, lastDrawCalls_, lastTriangles_, maxDrawCalls_, maxTriangles_);
    out += line;
    return out;
}
