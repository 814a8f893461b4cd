/*
 * Records each change in the source's own state and then tells the current backend, if there is
 * one, so volume, pitch, the playing flag and the one-shot count are kept even in silent runs.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioBackend* backend = AudioBackend::Current()) backend->SourceChanged(*this);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (AudioBackend* backend = AudioBackend::Current()) backend->SourceChanged(*this);
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    if (AudioBackend* backend = AudioBackend::Current()) backend->Play(*this);
}

void AudioSource::Stop() {
    // A source that is not playing sends nothing, so OnDisable may call this in either state.
    if (!playing_) return;
    playing_ = false;
    if (AudioBackend* backend = AudioBackend::Current()) backend->Stop(*this);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    ++oneShotCount_;
    if (AudioBackend* backend = AudioBackend::Current()) backend->PlayOneShot(*this, *oneShot, volume_ * volumeScale);
}
