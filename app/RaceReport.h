#pragma once
// The --report output: one JSON object per completed race, one line each, to a file or stdout.
#include <cstdio>
#include <optional>
#include <string>

struct RaceResult;

class RaceReport {
public:
    RaceReport() = default;
    ~RaceReport();
    RaceReport(const RaceReport&) = delete;
    RaceReport& operator=(const RaceReport&) = delete;

    // "-" is standard output. Returns an error text when the file cannot be opened.
    std::optional<std::string> Open(const std::string& target);
    // Nothing happens until Open succeeded.
    void Write(const RaceResult& result);

private:
    std::FILE* file_ = nullptr;
    bool owned_ = false;
};
