/*
 * Sends each line to the installed sink, or to stderr when there is none.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace Log {
namespace {
Sink& CurrentSink() {
    // A local static is constructed on first use, so a line logged during static initialisation
    // finds it ready.
    static Sink sink;
    return sink;
}

void Write(Level level, std::string_view line) {
    if (const Sink& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    // A string_view need not end in a zero byte, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? "error: " : "", static_cast<int>(line.size()),
                 line.data());
}
}  // namespace

void Info(std::string_view line) { Write(Level::Info, line); }
void Error(std::string_view line) { Write(Level::Error, line); }

Sink SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

bool IsDevelopmentBuild() {
#ifdef TUBESLIDE_DEV_BUILD
    return true;
#else
    return false;
#endif
}

}  // namespace Log
