#pragma once
// A sound held in memory: mono float samples in -1..1 at a sample rate. The game synthesizes its
// clips at start-up, so a clip is plain data that any backend can upload.
#include <string>
#include <vector>

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};
