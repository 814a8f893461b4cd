#pragma once
// The executable's options. Parse errors name the bad option in one line; main adds "try --help"
// and exits 2 on them.
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;  // the data files' folder, instead of the one found
    std::optional<unsigned long long> seed;
    std::optional<int> frames;  // stop after this many frames
    std::optional<std::string> screenshot;  // PNG of the last frame
    bool stats = false;                     // draw calls, triangles and frame times at exit
    bool autoplay = false;                  // a robot player plays through the pointer and screens
    int races = 1;                          // with autoplay: stop after this many completed races
    double maxSeconds = 300.0;              // with autoplay: simulated seconds allowed per race
    double autoplayWait = 0.0;              // with autoplay: game seconds on the menu before a race's press
    std::optional<int> startLevel;          // the current level before the main scene starts
    std::optional<std::string> report;      // one JSON line per completed race; "-" is stdout
    std::optional<std::string> raceLog;     // JSON lines as each race waits, starts, runs, ends
    std::optional<std::string> audioOut;    // WAV of what the player would hear
    std::optional<int> levelPicture;        // a side picture of this level description's track
    bool lab = false;                       // the paint lab instead of the game
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
