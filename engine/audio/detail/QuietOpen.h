#pragma once
// Keeps the sound libraries' own complaints off stderr while a device is probed: on a machine
// without a sound card ALSA and OpenAL Soft print a dozen lines each, and the game says it
// once, clearly, instead.
namespace audio_detail {

class QuietOpen {
public:
    QuietOpen();
    ~QuietOpen();
    QuietOpen(const QuietOpen&) = delete;
    QuietOpen& operator=(const QuietOpen&) = delete;

private:
    void* alsa_ = nullptr;
};

}  // namespace audio_detail
