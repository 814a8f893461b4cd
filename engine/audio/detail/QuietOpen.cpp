#include "engine/audio/detail/QuietOpen.h"

#include <dlfcn.h>

#include <cstdlib>

namespace audio_detail {
namespace {

// ALSA's error handler type, without its headers (OpenAL loads ALSA itself, at run time).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SetHandler(void* alsa, AlsaErrorHandler handler) {
    if (alsa == nullptr) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(handler);
}

}  // namespace

QuietOpen::QuietOpen() {
    // OpenAL Soft reads its log level once, on its first call; a developer's own setting wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifndef __EMSCRIPTEN__  // the browser's OpenAL is WebAudio, and a static wasm build cannot dlopen
    alsa_ = dlopen("libasound.so.2", RTLD_LAZY);
#endif
    SetHandler(alsa_, &IgnoreAlsaError);
}

QuietOpen::~QuietOpen() {
    if (alsa_ == nullptr) return;
    SetHandler(alsa_, nullptr);  // ALSA's default handler again
    dlclose(alsa_);
}

}  // namespace audio_detail
