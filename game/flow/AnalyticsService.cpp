/*
 * Appends progression events to a file as JSON lines, with one shared state holding the path and
 * whether the last attempt failed. Initialize sets the path; NewProgressionEvent builds a line,
 * checks the path, then opens, appends and closes, so no handle is held between events. Failures
 * go through ReportFailure, which stays quiet until a successful write or a new Initialize clears
 * the flag.
 */
#include "game/flow/AnalyticsService.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace {

struct State {
    std::optional<std::filesystem::path> file;
    bool failing = false;  // the last attempt failed and was reported
};

// Built on first use, so it is ready even when called while other statics are still being
// initialised.
State& Service() {
    static State state;
    return state;
}

// "2024-05-01T12:34:56.789Z" from the game's wall clock.
std::string UtcTimestamp() {
    const std::int64_t sinceEpoch = Clock::UtcNowTicks() - Clock::UnixEpochTicks;
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / Clock::TicksPerSecond);
    // The remainder below a second becomes milliseconds: 7'890'000 ticks give 789.
    const int millis = static_cast<int>((sinceEpoch % Clock::TicksPerSecond) / 10'000);
    std::tm utc{};
    // Fills the local struct, where plain gmtime would share a static buffer between callers.
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime has no milliseconds, so they are appended at its end. A time before 1970 can leave
    // a negative remainder, which is printed as 000.
    std::snprintf(text + n, sizeof text - n, ".%03dZ", millis < 0 ? 0 : millis);
    return text;
}

void ReportFailure(const std::string& why) {
    State& s = Service();
    if (s.failing) return;
    s.failing = true;
    Log::Error("analytics: " + why + "; events are dropped and the game goes on");
}

}  // namespace

void AnalyticsService::Initialize() { Initialize(Paths::DataDir() / kFileName); }

void AnalyticsService::Initialize(std::filesystem::path file) {
    Service().file = std::move(file);
    // Lets the new file report its first failure even if events sent earlier had already been
    // reported as dropped.
    Service().failing = false;
}

bool AnalyticsService::IsInitialized() { return Service().file.has_value(); }

const std::filesystem::path& AnalyticsService::File() {
    // Returned by reference when no file is set; a temporary path would dangle.
    static const std::filesystem::path none;
    return Service().file ? *Service().file : none;
}

void AnalyticsService::Shutdown() { Service() = State{}; }

const char* AnalyticsService::StatusName(ProgressionStatus status) {
    return status == ProgressionStatus::Start ? "start" : "complete";
}

void AnalyticsService::NewProgressionEvent(ProgressionStatus status, const std::string& name) {
    State& s = Service();
    if (!s.file) {
        ReportFailure("an event came before the analytics service was initialised");
        return;
    }
    // The ordered variant writes keys in the order they are added, where plain json would sort
    // them by name.
    nlohmann::ordered_json event;
    event["time"] = UtcTimestamp();
    event["event"] = "progression";
    event["status"] = StatusName(status);
    event["name"] = name;
    // Replacing bad UTF-8 keeps every line valid JSON and never throws.
    const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    // Checked before the open, so a refused path is never opened for writing.
    if (const auto refused = Paths::CheckRegularOrAbsent(*s.file)) {
        ReportFailure(*refused);
        return;
    }
    std::ofstream out(*s.file, std::ios::app | std::ios::binary);
    // Flushing here makes a write error show in the test below; left to the destructor, it would
    // go unnoticed.
    if (out) out << line << std::flush;
    if (!out) {
        ReportFailure("cannot write " + s.file->string() + " (" + std::strerror(errno) + ")");
        return;
    }
    s.failing = false;
}
