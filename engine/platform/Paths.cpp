/*
 * Keeps the chosen data folder and the file-change hook in function-local statics, made on first
 * use, and offers the checks made before writing there. DataDir settles on the environment's
 * default once and keeps it until SetDataDir replaces it.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace Paths {
namespace {
std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

std::function<void()>& OnFileChanged() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

std::filesystem::path DefaultDataDir() {
    // A relative XDG_DATA_HOME is ignored, since it would name a different folder for each working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "tubeslide";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "tubeslide";
    return std::filesystem::current_path() / "tubeslide-data";
}

const std::filesystem::path& DataDir() {
    if (!Chosen()) Chosen() = DefaultDataDir();
    return *Chosen();
}

void SetDataDir(std::filesystem::path dir) { Chosen() = std::move(dir); }

void SetOnFileChanged(std::function<void()> hook) { OnFileChanged() = std::move(hook); }

void FileChanged() {
    // Calling an empty std::function throws, hence the test.
    if (OnFileChanged()) OnFileChanged()();
}

std::optional<std::string> CheckRegularOrAbsent(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // status follows links, so a link to a regular file passes. A status that cannot be read
    // counts as absent here.
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return std::nullopt;
    const char* kind = std::filesystem::is_fifo(status)        ? "a FIFO"
                       : std::filesystem::is_directory(status) ? "a folder"
                       : std::filesystem::is_socket(status)    ? "a socket"
                                                               : "a device";
    return file.string() + " is " + kind + ", not a regular file; left alone";
}

std::optional<std::string> EnsureDataDir() {
    std::error_code ec;
    // A folder that already exists is no error, so this may be called repeatedly.
    std::filesystem::create_directories(DataDir(), ec);
    if (ec) return "cannot create the data folder " + DataDir().string() + ": " + ec.message();
    return std::nullopt;
}

}  // namespace Paths
