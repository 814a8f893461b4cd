/*
 * Puts out text through C stdio and keeps the first failure as a message built from the names
 * given to Open.
 */
#include "app/LineFile.h"

#include <cerrno>
#include <cstring>

LineFile::~LineFile() {
    // Standard output is borrowed and stays open; only a file opened here is closed.
    if (owned_ && file_ != nullptr) std::fclose(file_);
}

std::optional<std::string> LineFile::Open(const std::string& target, const std::string& what) {
    target_ = target == "-" ? "to standard output" : target;
    what_ = what;
    if (target == "-") {
        file_ = stdout;
        return std::nullopt;
    }
    file_ = std::fopen(target.c_str(), "w");
    if (file_ == nullptr) return "cannot write " + what + " " + target + ": " + std::strerror(errno);
    owned_ = true;
    return std::nullopt;
}

void LineFile::WriteLine(const std::string& line) {
    if (file_ == nullptr || error_) return;
    // Cleared so that an older errno is not blamed for this failure.
    errno = 0;
    const bool written = std::fputs((line + "\n").c_str(), file_) >= 0 && std::fflush(file_) == 0;
    if (written && !std::ferror(file_)) return;
    const int why = errno;
    error_ = "cannot write " + what_ + " " + target_ + ": " + (why != 0 ? std::strerror(why) : "write error");
}
