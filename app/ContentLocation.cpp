/*
 * Chooses the folder that data files are read from. Find takes a folder named by the user as it is
 * if it exists, and otherwise goes through Candidates and returns the first that holds content, or
 * an error that lists them all. Executable gives a process path to build the candidates from.
 */
#include "app/ContentLocation.h"

#include <system_error>

namespace ContentLocation {
namespace {
bool HoldsContent(const std::filesystem::path& folder) {
    std::error_code ec;
    // With the error_code form, a folder that cannot be examined counts as no content instead of
    // throwing.
    return std::filesystem::is_directory(folder / "LevelData", ec);
}
}  // namespace

std::vector<std::filesystem::path> Candidates(const std::filesystem::path& executable) {
    const std::filesystem::path bin = executable.parent_path();
    // For /opt/game/bin/tubeslide the first two are /opt/game/bin/content and
    // /opt/game/share/tubeslide/content.
    return {bin / "content", bin.parent_path() / "share" / "tubeslide" / "content",
            std::filesystem::path(TUBESLIDE_CONTENT_DIR)};
}

Found Find(const std::optional<std::string>& option, const std::filesystem::path& executable) {
    if (option) {
        std::error_code ec;
        if (!std::filesystem::is_directory(*option, ec)) return {{}, "--content-dir " + *option + " is not a folder"};
        // A folder without level descriptions still runs: each missing file is reported as it is
        // looked for, and the game plays what it can.
        return {*option, {}};
    }
    std::string tried;
    for (const std::filesystem::path& folder : Candidates(executable)) {
        if (HoldsContent(folder)) return {folder, {}};
        tried += (tried.empty() ? "" : ", ") + folder.string();
    }
    return {{}, "cannot find the game's content (tried " + tried + "); name its folder with --content-dir DIR"};
}

std::filesystem::path Executable(const char* fallback) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    // absolute() only joins a relative name to the current directory; it does not search PATH.
    self = std::filesystem::absolute(fallback != nullptr ? fallback : "", ec);
    return ec ? std::filesystem::path(fallback != nullptr ? fallback : "") : self;
}

}  // namespace ContentLocation
