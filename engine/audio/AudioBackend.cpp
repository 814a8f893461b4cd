/*
 * Keeps the current backend in one plain pointer that starts null, meaning silence.
 */
#include "engine/audio/AudioBackend.h"

namespace {
AudioBackend* current = nullptr;
}

AudioBackend* AudioBackend::Current() { return current; }

AudioBackend* AudioBackend::SetCurrent(AudioBackend* backend) {
    AudioBackend* previous = current;
    current = backend;
    return previous;
}
