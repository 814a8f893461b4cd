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
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // An error text when the file cannot be created.
    std::optional<std::string> Open(const std::string& path, int sampleRate);
    // Interleaved stereo floats in -1..1 (clamped). No allocation once `frames` has been seen.
    void Write(const float* interleaved, int frames);
    // Completes the header; also done by the destructor. An error text when writing failed.
    std::optional<std::string> Close();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint32_t dataBytes_ = 0;
    bool failed_ = false;
    std::vector<std::int16_t> pcm_;
};
