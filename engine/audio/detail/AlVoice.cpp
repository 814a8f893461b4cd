/*
 * Turns a clip into one OpenAL source ready to play: each distinct part is checked, converted to
 * 16-bit samples and uploaded into a buffer, and the buffers are attached to a new source.
 * Creation either yields a voice that owns its source and buffers or frees what it had made and
 * reports why. Gain and pitch are forced into a usable range on the way in, and the play state is
 * read from OpenAL each time, not stored.
 */
#include "engine/audio/detail/AlVoice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_detail {
namespace {

// 16-bit PCM plays on every OpenAL; out-of-range and NaN samples are clamped here, once.
std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // NaN is caught first because clamp would let it through; infinities end at full scale. So
        // 0.5 becomes 16383.5, rounded to 16384, and -3.0 becomes -32767.
        const float s = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return pcm;
}

std::string ClipName(const AudioClip& clip) { return clip.name.empty() ? "(unnamed)" : "'" + clip.name + "'"; }

}  // namespace

namespace {

std::string CheckPlayable(const AudioClip& clip) {
    if (clip.samples.empty()) return "clip " + ClipName(clip) + " has no samples";
    if (clip.sampleRate <= 0) return "clip " + ClipName(clip) + " has sample rate " + std::to_string(clip.sampleRate);
    if (clip.channels != 1 && clip.channels != 2)
        return "clip " + ClipName(clip) + " has " + std::to_string(clip.channels) + " channels";
    return {};
}

// One OpenAL buffer holding the clip; 0 and `error` set on failure.
ALuint Upload(const AudioClip& clip, std::string& error) {
    error = CheckPlayable(clip);
    if (!error.empty()) return 0;
    // Clears any older error, so the check below reports only this upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const std::vector<std::int16_t> pcm = ToPcm16(clip.samples);
    alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.sampleRate);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        // The name is still 0 if generating it failed; OpenAL ignores deletion of 0.
        alDeleteBuffers(1, &buffer);
        error = "clip " + ClipName(clip) + " could not be uploaded (AL error " + std::to_string(e) + ")";
        return 0;
    }
    return buffer;
}

void DeleteBuffers(std::vector<unsigned>& buffers) {
    for (unsigned b : buffers) {
        const ALuint buffer = b;
        alDeleteBuffers(1, &buffer);
    }
    buffers.clear();
}

}  // namespace

std::unique_ptr<AlVoice> AlVoice::Create(const AudioClip& clip, std::string& error) {
    // A sequence uploads each distinct part once and queues the parts in their order.
    std::vector<const AudioClip*> parts;
    if (clip.IsSequence()) {
        for (const auto& part : clip.sequence)
            if (part) parts.push_back(part.get());
        if (parts.empty()) {
            error = "clip " + ClipName(clip) + " is a sequence of nothing";
            return nullptr;
        }
    } else {
        parts.push_back(&clip);
    }
    // distinct and buffers run in step, and parts are matched by address. For A, B, A the first
    // two are uploaded as, say, buffers 1 and 2, the third finds A at index 0, and the queue
    // becomes 1, 2, 1.
    std::vector<const AudioClip*> distinct;
    std::vector<unsigned> buffers;
    std::vector<ALuint> queue;
    for (const AudioClip* part : parts) {
        const auto found = std::find(distinct.begin(), distinct.end(), part);
        if (found != distinct.end()) {
            queue.push_back(buffers[static_cast<std::size_t>(found - distinct.begin())]);
            continue;
        }
        const ALuint buffer = Upload(*part, error);
        if (buffer == 0) {
            DeleteBuffers(buffers);
            return nullptr;
        }
        distinct.push_back(part);
        buffers.push_back(buffer);
        queue.push_back(buffer);
    }
    ALuint source = 0;
    alGenSources(1, &source);
    // Each Upload that succeeded left the error state clear, so an error here comes from creating
    // the source.
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        DeleteBuffers(buffers);
        error = "no OpenAL source left for clip " + ClipName(clip) + " (AL error " + std::to_string(e) + ")";
        return nullptr;
    }
    // Flat, centred sound: the game's sounds are not placed in the world.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // One buffer is attached directly, several are queued. Looping a queue repeats it as a whole.
    if (queue.size() == 1) alSourcei(source, AL_BUFFER, static_cast<ALint>(queue.front()));
    else alSourceQueueBuffers(source, static_cast<ALsizei>(queue.size()), queue.data());
    return std::unique_ptr<AlVoice>(new AlVoice(source, std::move(buffers)));
}

AlVoice::~AlVoice() {
    // The order matters: a playing source cannot change its buffer, and a buffer still attached to
    // a source cannot be deleted.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    DeleteBuffers(buffers_);
}

// A one-shot's volume is a product whose scale is not limited earlier: 0.8 × 2 arrives as 1.6 and
// is set as 1. NaN turns into silence.
void AlVoice::SetGain(float gain) { alSourcef(source_, AL_GAIN, std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f)); }

void AlVoice::SetPitch(float pitch) {
    // OpenAL cannot play backwards or stand still; keep the nearest it can.
    alSourcef(source_, AL_PITCH, std::isnan(pitch) ? 1.0f : std::max(pitch, 0.01f));
}

void AlVoice::SetLooping(bool loop) { alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }

void AlVoice::Play() { alSourcePlay(source_); }

void AlVoice::Pause() {
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(source_);
}

void AlVoice::Resume() {
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A stopped voice has played to its end and must stay silent; starting it would play the clip
    // again.
    if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(source_);
}

bool AlVoice::IsSounding() const {
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_INITIAL;
}

}  // namespace audio_detail
