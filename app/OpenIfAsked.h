#pragma once
// The loops' optional outputs (report, race log, sound file) open the same way: only when the
// command line asked for one, and a target that cannot be opened is said in one line.
#include <cstdio>
#include <optional>
#include <string>

// False, after the line on standard error, when `target` was given and cannot be opened.
template <class Output>
bool OpenIfAsked(Output& output, const std::optional<std::string>& target) {
    if (!target) return true;
    if (const auto error = output.Open(*target)) {
        std::fprintf(stderr, "tubeslide: %s\n", error->c_str());
        return false;
    }
    return true;
}
