#pragma once
// A text file written a line at a time and flushed at once, so that whoever reads it while the
// game runs sees every line as it happens. "-" is standard output.
#include <cstdio>
#include <optional>
#include <string>

class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Returns an error text naming `what` ("the report") when the file cannot be opened.
    std::optional<std::string> Open(const std::string& target, const std::string& what);
    bool IsOpen() const { return file_ != nullptr; }
    // Nothing happens until Open succeeded.
    void WriteLine(const std::string& line);

private:
    std::FILE* file_ = nullptr;
    bool owned_ = false;
};
