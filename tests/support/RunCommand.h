#pragma once
// Runs a shell command line and gives back everything it wrote to standard output and its exit
// code (-1 when it could not be started). The e2e tests start the game through it.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct CommandResult {
    std::string output;
    int exitCode = -1;
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
    result.exitCode = WEXITSTATUS(pclose(pipe));
    return result;
}
