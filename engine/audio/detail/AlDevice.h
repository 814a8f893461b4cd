#pragma once
// One OpenAL device with its context: a sound card's output or a loopback device that mixes into
// memory. The only place besides AlVoice that talks to ALC.
#include <memory>
#include <string>
#include <vector>

namespace audio_detail {

class AlDevice {
public:
    // The default output (empty name) or the one named; nullptr and `error` set on failure.
    static std::unique_ptr<AlDevice> OpenOutput(const std::string& name, std::string& error);
    static bool LoopbackAvailable();
    // Stereo float frames at `sampleRate`; nullptr and `error` set on failure.
    static std::unique_ptr<AlDevice> OpenLoopback(int sampleRate, std::string& error);

    ~AlDevice();
    AlDevice(const AlDevice&) = delete;
    AlDevice& operator=(const AlDevice&) = delete;

    bool IsLoopback() const { return loopback_; }
    int SampleRate() const { return sampleRate_; }
    // Makes this device's context the one OpenAL calls go to.
    void MakeCurrent() const;
    // Loopback only: 2 × frames interleaved floats.
    std::vector<float> Render(int frames) const;
    // Loopback only: into `out`, which holds 2 × frames floats.
    void Render(float* out, int frames) const;

private:
    AlDevice(void* device, void* context, bool loopback, int sampleRate)
        : device_(device), context_(context), loopback_(loopback), sampleRate_(sampleRate) {}

    // ALCdevice and ALCcontext; their type names differ between OpenAL Soft releases.
    void* device_;
    void* context_;
    bool loopback_;
    int sampleRate_;
};

}  // namespace audio_detail
