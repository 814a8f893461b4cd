#pragma once
#include <functional>
#include <string_view>

// Plain log lines to stderr. Tests install a capture hook to read what was said.
namespace Log {

enum class Level { Info, Error };

using Sink = std::function<void(Level, std::string_view)>;

void Info(std::string_view line);
void Error(std::string_view line);

// Replaces stderr output with `sink` until reset with an empty sink. Returns the previous sink.
Sink SetSink(Sink sink);

// True in debug and asan builds: development aids (debug keys, debug objects) are on.
bool IsDevelopmentBuild();

}  // namespace Log
