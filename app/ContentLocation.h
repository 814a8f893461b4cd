#pragma once
// Where the game's data files (level descriptions, track pieces, settings) are read from:
//   1. the folder given with --content-dir;
//   2. an installed game's: `content/` next to the executable, or `../share/tubeslide/content`
//      from it (the layout `cmake --install` makes);
//   3. the source tree the executable was built from (a build that was never installed).
// A folder counts as content when it holds `LevelData/`.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ContentLocation {

// The folders tried, in order, for an executable at `executable` when no option names one.
std::vector<std::filesystem::path> Candidates(const std::filesystem::path& executable);

// The content folder, or an error text for the one line main prints.
struct Found {
    std::filesystem::path folder;
    std::string error;  // empty when found
};
Found Find(const std::optional<std::string>& option, const std::filesystem::path& executable);

// This process's executable (from /proc/self/exe), or `fallback` when that cannot be read.
std::filesystem::path Executable(const char* fallback);

}  // namespace ContentLocation
