#pragma once
// What one frame cost the device, for --stats and the benchmarks.
struct FrameStats {
    int drawCalls = 0;
    long long triangles = 0;

    void Add(int calls, long long tris) {
        drawCalls += calls;
        triangles += tris;
    }
};
