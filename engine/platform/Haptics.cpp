/*
 * Turns a pulse kind into a length, then counts the pulse, remembers its length and calls the
 * player if there is one.
 */
#include "engine/platform/Haptics.h"

#include <cmath>

Haptics& Haptics::Instance() {
    static Haptics instance;
    return instance;
}

float Haptics::DurationOf(HapticPulse kind) {
    switch (kind) {
        case HapticPulse::Light: return 0.010f;
        case HapticPulse::Soft: return 0.015f;
        case HapticPulse::Medium: return 0.020f;
        case HapticPulse::Heavy: return 0.040f;
    }
    return 0.0f;
}

void Haptics::PulseFor(float seconds) {
    if (!enabled_) return;
    // Negated because NaN > 0 is false as well; a zero-length pulse still counts and reaches the
    // player.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    ++pulseCount_;
    lastPulseSeconds_ = seconds;
    if (player_) player_(seconds);
}

void Haptics::Reset() {
    enabled_ = true;
    pulseCount_ = 0;
    lastPulseSeconds_ = 0.0f;
    player_ = nullptr;
}
