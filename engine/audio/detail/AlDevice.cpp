/*
 * Opens an OpenAL device together with its context, either a sound output or one that renders into
 * memory, and closes both again. Both ways in follow the same course: open the device, create the
 * context, and wrap the pair only once both exist, so the methods need no null checks. A failure
 * returns null with the reason in the error string and leaves no device open. Rendering goes
 * through extension functions looked up at run time.
 */
#include "engine/audio/detail/AlDevice.h"

#include "engine/audio/detail/AlExt.h"
#include "engine/audio/detail/QuietOpen.h"

namespace audio_detail {
namespace {

constexpr const char* kLoopbackExtension = "ALC_SOFT_loopback";

struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT isFormatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    bool Complete() const { return open && isFormatSupported && render; }
};

// Looks the functions up once, on the first call, and keeps the result for the process. Without
// the extension all three pointers stay null and Complete() is false.
const LoopbackCalls& Loopback() {
    static const LoopbackCalls calls = [] {
        LoopbackCalls c;
        if (alcIsExtensionPresent(nullptr, kLoopbackExtension) != ALC_TRUE) return c;
        c.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        c.isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        c.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return c;
    }();
    return calls;
}

// On failure this closes the device as well, so callers just return. The error code is read first
// because it belongs to the device.
ALCcontext* CreateContext(ALCdevice* device, const ALCint* attributes, std::string& error) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        error = "alcCreateContext failed (ALC error " + std::to_string(alcGetError(device)) + ")";
        alcCloseDevice(device);
    }
    return context;
}

}  // namespace

std::unique_ptr<AlDevice> AlDevice::OpenOutput(const std::string& name, std::string& error) {
    ALCdevice* device = nullptr;
    {
        QuietOpen quiet;
        // A null name asks OpenAL for its default device.
        device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    }
    if (device == nullptr) {
        error = "alcOpenDevice failed";
        return nullptr;
    }
    // OpenAL Soft's own limiter keeps a pile-up of sounds from clipping on the way out. An OpenAL
    // without it (the browser's) refuses the attribute, so it is asked for only where it exists.
    const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    const bool hasLimiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
    ALCcontext* context = CreateContext(device, hasLimiter ? limited : nullptr, error);
    if (context == nullptr) return nullptr;
    // Emscripten's OpenAL answers the rate only for the current context.
    alcMakeContextCurrent(context);
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<AlDevice>(new AlDevice(device, context, false, rate));
}

bool AlDevice::LoopbackAvailable() { return Loopback().Complete(); }

std::unique_ptr<AlDevice> AlDevice::OpenLoopback(int sampleRate, std::string& error) {
    const LoopbackCalls& calls = Loopback();
    if (!calls.Complete()) {
        error = std::string(kLoopbackExtension) + " is not available";
        return nullptr;
    }
    if (sampleRate <= 0) {
        error = "sample rate " + std::to_string(sampleRate) + " is not positive";
        return nullptr;
    }
    ALCdevice* device = calls.open(nullptr);
    if (device == nullptr) {
        error = "alcLoopbackOpenDeviceSOFT failed";
        return nullptr;
    }
    // Render's buffers are sized for exactly this layout, two floats a frame, so a device that
    // cannot produce it is turned down before a context is made.
    if (calls.isFormatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        error = "the loopback device cannot render stereo float at " + std::to_string(sampleRate) + " Hz";
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate,
        // What a test reads back is exactly the mix, not a limited one.
        ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0,
    };
    ALCcontext* context = CreateContext(device, attributes, error);
    if (context == nullptr) return nullptr;
    return std::unique_ptr<AlDevice>(new AlDevice(device, context, true, sampleRate));
}

AlDevice::~AlDevice() {
    ALCcontext* context = static_cast<ALCcontext*>(context_);
    // The context is released before it is destroyed, and destroyed before its device is closed,
    // because ALC refuses to close a device that still has contexts.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AlDevice::MakeCurrent() const {
    ALCcontext* context = static_cast<ALCcontext*>(context_);
    // Switches only when another context, or none, is current; otherwise the call costs one query.
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

std::vector<float> AlDevice::Render(int frames) const {
    // Zero and negative counts must stop here, before the cast to size_t turns -1 into a huge
    // size.
    if (!loopback_ || frames <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    Render(out.data(), frames);
    return out;
}

void AlDevice::Render(float* out, int frames) const {
    if (!loopback_ || frames <= 0) return;
    // loopback_ is true only for devices from OpenLoopback, which checked Complete() first, so the
    // pointer is not null here.
    Loopback().render(static_cast<ALCdevice*>(device_), out, frames);
}

}  // namespace audio_detail
