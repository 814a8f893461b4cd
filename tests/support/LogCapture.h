#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

// Collects log lines for the lifetime of the object, so a test can check what was reported.
class LogCapture {
public:
    LogCapture() {
        previous_ = Log::SetSink([this](Log::Level level, std::string_view line) {
            (level == Log::Level::Error ? errors : infos).emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> infos;
    std::vector<std::string> errors;

private:
    Log::Sink previous_;
};
