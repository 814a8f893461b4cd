#pragma once
// The executable's options. Parse errors name the bad option; main exits 2 on them.
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<std::string> dataDir;
    std::optional<unsigned long long> seed;
    std::optional<int> frames;  // stop after this many frames
    std::optional<std::string> screenshot;  // PNG of the last frame
    bool stats = false;                     // draw calls, triangles and frame times at exit
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
