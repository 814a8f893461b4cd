#pragma once
// Short vibration pulses. Off means every pulse is dropped (the game switches haptics off for
// the whole run). Devices without a vibrator (desktops, headless runs) still count the pulses
// they were asked for, so tests can tell a played pulse from a dropped one; a platform that can
// vibrate installs a player.
//
// One shared instance for the game (Instance()); tests may make their own.
#include <functional>
#include <utility>

enum class HapticPulse { Light, Medium, Heavy, Soft };

class Haptics {
public:
    // Receives every played pulse as its length in seconds.
    using Player = std::function<void(float seconds)>;

    static Haptics& Instance();

    // Pulse lengths of the kinds, in seconds.
    static float DurationOf(HapticPulse kind);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    void Pulse(HapticPulse kind) { PulseFor(DurationOf(kind)); }
    // A pulse of `seconds`; lengths below zero (or NaN) count as zero.
    void PulseFor(float seconds);

    // Pulses played (not dropped) since construction or the last Reset.
    int PulseCount() const { return pulseCount_; }
    float LastPulseSeconds() const { return lastPulseSeconds_; }

    void SetPlayer(Player player) { player_ = std::move(player); }
    // Whether the platform installed a player (the device can vibrate).
    bool HasPlayer() const { return static_cast<bool>(player_); }
    // On again, counts cleared, no player.
    void Reset();

private:
    bool enabled_ = true;
    int pulseCount_ = 0;
    float lastPulseSeconds_ = 0.0f;
    Player player_;
};
