#include "app/RaceReport.h"

#include <cerrno>
#include <cstring>

#include "app/RobotPlayer.h"

RaceReport::~RaceReport() {
    if (owned_ && file_ != nullptr) std::fclose(file_);
}

std::optional<std::string> RaceReport::Open(const std::string& target) {
    if (target == "-") {
        file_ = stdout;
        return std::nullopt;
    }
    file_ = std::fopen(target.c_str(), "w");
    if (file_ == nullptr) return "cannot write the report " + target + ": " + std::strerror(errno);
    owned_ = true;
    return std::nullopt;
}

void RaceReport::Write(const RaceResult& result) {
    if (file_ == nullptr) return;
    std::fputs((result.ToJson() + "\n").c_str(), file_);
    std::fflush(file_);
}
