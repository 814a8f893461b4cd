/*
 * Turns the engine's play, stop and change requests into OpenAL voices kept in two lists:
 * one-shots, oldest first, and music, found again by its source's address. Calls that touch voices
 * first make the device's context current, because AlVoice acts on whichever context that is.
 * There is no update tick: finished voices are dropped when a new sound is asked for or the voices
 * are counted. Pausing is one flag that both lists follow.
 */
#include "engine/audio/OpenAlBackend.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/AlDevice.h"
#include "engine/audio/detail/AlVoice.h"
#include "engine/core/Log.h"

using audio_detail::AlDevice;
using audio_detail::AlVoice;

namespace {

std::string DeviceLabel(const std::string& name) { return name.empty() ? "the default sound device" : "sound device '" + name + "'"; }

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(const std::string& deviceName) {
    std::string error;
    std::unique_ptr<AlDevice> device = AlDevice::OpenOutput(deviceName, error);
    if (!device) {
        Log::Info("audio: " + DeviceLabel(deviceName) + " could not be opened (" + error + "); the game runs silent");
        return nullptr;
    }
    Log::Info("audio: sound through " + DeviceLabel(deviceName) + " at " + std::to_string(device->SampleRate()) + " Hz");
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(device)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::Install(const std::string& deviceName) {
    std::unique_ptr<OpenAlBackend> backend = Open(deviceName);
    // A failed Open leaves null here, which also takes away any backend that was current before.
    AudioBackend::SetCurrent(backend.get());
    return backend;
}

bool OpenAlBackend::LoopbackAvailable() { return AlDevice::LoopbackAvailable(); }

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate) {
    std::string error;
    std::unique_ptr<AlDevice> device = AlDevice::OpenLoopback(sampleRate, error);
    if (!device) {
        Log::Error("audio: no loopback device: " + error);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(device)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<AlDevice> device) : device_(std::move(device)) {}

OpenAlBackend::~OpenAlBackend() {
    // Another backend may have been made current since; only this one's own registration is
    // withdrawn.
    if (AudioBackend::Current() == this) AudioBackend::SetCurrent(nullptr);
    // Voices belong to this device's context; free them there before it goes.
    MakeCurrent();
    oneShots_.clear();
    music_.clear();
}

bool OpenAlBackend::IsLoopback() const { return device_->IsLoopback(); }
int OpenAlBackend::SampleRate() const { return device_->SampleRate(); }

std::vector<float> OpenAlBackend::Render(int frames) {
    MakeCurrent();
    return device_->Render(frames);
}

void OpenAlBackend::Render(float* out, int frames) {
    MakeCurrent();
    device_->Render(out, frames);
}

void OpenAlBackend::MakeCurrent() const { device_->MakeCurrent(); }

void OpenAlBackend::Reclaim() {
    // An unstarted voice counts as sounding, so music added while paused survives this sweep; only
    // stopped voices go.
    std::erase_if(oneShots_, [](const std::unique_ptr<AlVoice>& v) { return !v->IsSounding(); });
    std::erase_if(music_, [](const Music& m) { return !m.voice->IsSounding(); });
}

int OpenAlBackend::ActiveVoices() {
    MakeCurrent();
    Reclaim();
    return static_cast<int>(oneShots_.size() + music_.size());
}

void OpenAlBackend::PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) {
    if (paused_) return;
    MakeCurrent();
    Reclaim();
    std::string error;
    std::unique_ptr<AlVoice> voice = AlVoice::Create(clip, error);
    if (!voice) {
        ReportOnce(error);
        return;
    }
    // The new voice exists by now, so a clip that fails to load cuts nothing. With 32 in the list
    // the oldest goes and the new one makes it 32 again.
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    voice->SetGain(volume);
    voice->SetPitch(source.pitch());
    voice->Play();
    oneShots_.push_back(std::move(voice));
}

void OpenAlBackend::Play(const AudioSource& source) {
    MakeCurrent();
    Reclaim();
    // Playing again starts the clip over, as a source does.
    std::erase_if(music_, [&](const Music& m) { return m.source == &source; });
    // The old voice is already gone at this point, so a source without a clip ends up silent.
    if (!source.clip) return;
    std::string error;
    std::unique_ptr<AlVoice> voice = AlVoice::Create(*source.clip, error);
    if (!voice) {
        ReportOnce(error);
        return;
    }
    voice->SetGain(source.volume());
    voice->SetPitch(source.pitch());
    voice->SetLooping(source.loop);
    // While paused the voice is stored unstarted; SetPaused(false) later starts it through Resume.
    if (!paused_) voice->Play();
    music_.push_back({&source, std::move(voice)});
}

void OpenAlBackend::Stop(const AudioSource& source) {
    MakeCurrent();
    std::erase_if(music_, [&](const Music& m) { return m.source == &source; });
}

void OpenAlBackend::SourceChanged(const AudioSource& source) {
    MakeCurrent();
    for (Music& m : music_) {
        if (m.source != &source) continue;
        m.voice->SetGain(source.volume());
        m.voice->SetPitch(source.pitch());
    }
}

void OpenAlBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    MakeCurrent();
    // Resume skips voices that have stopped, so a one-shot that had already ended is not heard
    // again.
    for (auto& v : oneShots_) paused ? v->Pause() : v->Resume();
    for (Music& m : music_) paused ? m.voice->Pause() : m.voice->Resume();
}

void OpenAlBackend::ReportOnce(const std::string& error) {
    // Errors are matched by their full text, which for a bad clip includes its name, so two named
    // clips failing alike get a line each while unnamed ones share one.
    if (std::find(reported_.begin(), reported_.end(), error) != reported_.end()) return;
    reported_.push_back(error);
    Log::Error("audio: " + error + "; not played");
}
