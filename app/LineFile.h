#pragma once
// A text file written a line at a time and flushed at once, so that whoever reads it while the
// game runs sees every line as it happens. "-" is standard output.
//
// A line that cannot be written (a full disk, a pipe whose reader has gone) is an error the run
// must not hide: the first one is kept in Error() and nothing more is written.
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
    // Nothing happens until Open succeeded, or after a write failed.
    void WriteLine(const std::string& line);
    // Why the first failed write failed, naming the file; nothing while every write went through.
    const std::optional<std::string>& Error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    std::string target_;
    std::string what_;
    std::optional<std::string> error_;
};
