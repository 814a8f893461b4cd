#pragma once
#include <cstdint>

// Wall-clock date and time, as 100-nanosecond ticks since 0001-01-01 UTC (the race timer and the
// screenshot names use it). In a window it reads the system clock; headless it is simulated and
// advances with unscaled frame time, so headless races report real-looking durations and runs
// with the same inputs give the same results.
namespace Clock {

enum class Mode { System, Simulated };

void SetMode(Mode mode);
Mode GetMode();

// Current UTC time in ticks.
std::int64_t UtcNowTicks();
// Seconds between two tick values.
double SecondsBetween(std::int64_t fromTicks, std::int64_t toTicks);

// Advances the simulated clock (the engine calls this once per frame).
void Advance(double seconds);
// Sets the simulated clock to a start moment (tests, a fixed start for deterministic runs).
void SetSimulatedTicks(std::int64_t ticks);

inline constexpr std::int64_t TicksPerSecond = 10'000'000;
// 1970-01-01 in ticks.
inline constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

}  // namespace Clock
