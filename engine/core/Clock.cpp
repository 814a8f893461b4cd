/*
 * Keeps one process-wide time, either read from the system clock or held as a tick count that
 * moves only through Advance and SetSimulatedTicks.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace Clock {
namespace {
Mode mode = Mode::Simulated;
// The simulated clock starts on a fixed, plausible day so runs repeat exactly.
std::int64_t simulatedTicks = UnixEpochTicks + 1'767'225'600LL * TicksPerSecond;  // 2026-01-01
double simulatedRemainder = 0.0;
}  // namespace

void SetMode(Mode m) { mode = m; }
Mode GetMode() { return mode; }

std::int64_t UtcNowTicks() {
    if (mode == Mode::Simulated) return simulatedTicks;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

double SecondsBetween(std::int64_t fromTicks, std::int64_t toTicks) {
    return static_cast<double>(toTicks - fromTicks) / static_cast<double>(TicksPerSecond);
}

void Advance(double seconds) {
    // The fraction of a tick left over is carried to the next call, so short frames lose no time:
    // 1/60 s is about 166,666.67 ticks, of which 166,666 are added now and 0.67 waits.
    simulatedRemainder += seconds * static_cast<double>(TicksPerSecond);
    const auto whole = static_cast<std::int64_t>(simulatedRemainder);
    simulatedTicks += whole;
    simulatedRemainder -= static_cast<double>(whole);
}

void SetSimulatedTicks(std::int64_t ticks) {
    simulatedTicks = ticks;
    simulatedRemainder = 0.0;
}

}  // namespace Clock
