/*
 * Pulls sound out of a loopback device in amounts set by the caller's clock, limits its peaks and
 * stores it in a file. Open makes the device current, Step adds elapsed time and renders the
 * frames now due, and Close drains the limiter before it finishes the file. Whether backend_ is
 * set decides everything: without it Step and Close do nothing.
 */
#include "app/AudioRecording.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/OpenAlBackend.h"

namespace {
constexpr int kLookAheadFrames = 220;  // 5 ms
constexpr float kReleaseSeconds = 0.08f;
constexpr int kChunkFrames = 4096;  // a long frame is rendered in pieces of this size
}  // namespace

AudioRecording::AudioRecording()
    : limiter_(kCeiling, kLookAheadFrames, kReleaseSeconds, kSampleRate), buffer_(2 * kChunkFrames) {}

AudioRecording::~AudioRecording() { Close(); }

std::optional<std::string> AudioRecording::Open(const std::string& path) {
    if (!OpenAlBackend::LoopbackAvailable())
        return "--audio-out needs OpenAL Soft's loopback device (ALC_SOFT_loopback), which this OpenAL lacks";
    if (auto error = file_.Open(path, kSampleRate)) return error;
    backend_ = OpenAlBackend::OpenLoopback(kSampleRate);
    if (!backend_) {
        file_.Close();
        return "the loopback sound device could not be opened for --audio-out";
    }
    AudioBackend::SetCurrent(backend_.get());
    return std::nullopt;
}

bool AudioRecording::IsOpen() const { return backend_ != nullptr; }

void AudioRecording::Step(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!backend_ || !(seconds > 0.0)) return;
    recordedSeconds_ += seconds;
    // Whole frames up to the clock: rounding never drifts, however many frames pass.
    const long long due = std::llround(recordedSeconds_ * kSampleRate);
    while (framesWritten_ < due) {
        // One second is 44100 frames: ten pieces of 4096 and one of 3140.
        const int frames = static_cast<int>(std::min<long long>(due - framesWritten_, kChunkFrames));
        backend_->Render(buffer_.data(), frames);
        limiter_.Process(buffer_.data(), frames);
        file_.Write(buffer_.data(), frames);
        framesWritten_ += frames;
    }
}

std::optional<std::string> AudioRecording::Close() {
    if (!backend_) return std::nullopt;
    // The limiter's look-ahead still holds the last few milliseconds.
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    const int tail = limiter_.LatencyFrames();
    limiter_.Process(buffer_.data(), tail);
    file_.Write(buffer_.data(), tail);
    // Cleared before the reset, so the current pointer is not left on a destroyed device, and only
    // if another backend has not taken its place.
    if (AudioBackend::Current() == backend_.get()) AudioBackend::SetCurrent(nullptr);
    backend_.reset();
    return file_.Close();
}
