#pragma once
// A sound held in memory: float samples in -1..1 at a sample rate, mono or stereo (left/right
// interleaved). The game synthesizes its clips at start-up, so a clip is plain data that any
// backend can upload.
//
// A clip may instead be a sequence of other clips played one after another (and, looping, the
// whole sequence over again): long music costs only the memory and synthesis of its distinct
// parts.
#include <memory>
#include <string>
#include <vector>

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    int channels = 1;  // 1 or 2
    std::vector<std::shared_ptr<const AudioClip>> sequence;  // played in turn when not empty

    bool IsSequence() const { return !sequence.empty(); }
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    float length() const {
        if (IsSequence()) {
            float total = 0.0f;
            for (const auto& part : sequence)
                if (part) total += part->length();
            return total;
        }
        return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f;
    }
};
