#pragma once
// --audio-out: what the player would hear, mixed by OpenAL's loopback device in steps of the
// game's own clock and written to a WAV file. Each frame renders exactly its share of time, so
// a headless run, which steps frames as fast as it can, records the same sound a real-time run
// would play, and a sound asked for in a frame starts in the next frame's chunk.
//
// The mix goes through a peak limiter on its way to the file, as a phone's output would take it:
// nothing in the file rises above -1 dBFS however many sounds overlap.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WavFile.h"
#include "engine/audio/PeakLimiter.h"

class OpenAlBackend;

class AudioRecording {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr float kCeiling = 0.8810f;  // -1.1 dBFS, so 16-bit rounding stays under -1 dBFS

    AudioRecording();
    ~AudioRecording();
    AudioRecording(const AudioRecording&) = delete;
    AudioRecording& operator=(const AudioRecording&) = delete;

    // Opens the loopback device and the file and makes the device the one the game plays on.
    // An error text when either cannot be opened.
    std::optional<std::string> Open(const std::string& path);
    bool IsOpen() const;
    // Mixes and writes the sound of the `seconds` that just passed.
    void Step(double seconds);
    // Writes what the limiter still holds and completes the file; an error text on failure.
    std::optional<std::string> Close();

private:
    std::unique_ptr<OpenAlBackend> backend_;
    WavFile file_;
    PeakLimiter limiter_;
    std::vector<float> buffer_;
    double recordedSeconds_ = 0.0;
    long long framesWritten_ = 0;
};
