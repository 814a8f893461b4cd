#pragma once
// The --report output: one JSON object per completed race, one line each, to a file or stdout.
#include <optional>
#include <string>

#include "app/LineFile.h"

struct RaceResult;

class RaceReport {
public:
    // "-" is standard output. Returns an error text when the file cannot be opened.
    std::optional<std::string> Open(const std::string& target);
    // Nothing happens until Open succeeded.
    void Write(const RaceResult& result);

    // Why a line could not be written, once one could not.
    const std::optional<std::string>& Error() const { return file_.Error(); }

private:
    LineFile file_;
};
