#pragma once
// A 16-bit stereo PCM WAV file written as it goes: the sizes in its header are filled in when it
// is closed, so a file cut off by a crash still holds its sound (players read up to its end).
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class WavFile {
public:
    // The header's 32-bit sizes hold at most this much sound, about 6 hours 45 minutes.
    static constexpr std::uint32_t kMaxDataBytes = 0xffffffffu - 36u - 3u;

    // `maxDataBytes` below the format's own limit lets a test reach it.
    explicit WavFile(std::uint32_t maxDataBytes = kMaxDataBytes) : maxDataBytes_(maxDataBytes) {}
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // An error text when the file cannot be created.
    std::optional<std::string> Open(const std::string& path, int sampleRate);
    // Interleaved stereo floats in -1..1 (clamped). No allocation once `frames` has been seen.
    // Sound past the most the file can hold is dropped, and Close says so.
    void Write(const float* interleaved, int frames);
    // Completes the header; also done by the destructor. An error text when writing failed.
    std::optional<std::string> Close();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint32_t maxDataBytes_;
    int sampleRate_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool failed_ = false;
    bool full_ = false;
    std::vector<std::int16_t> pcm_;
};
