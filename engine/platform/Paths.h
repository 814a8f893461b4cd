#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The folder the game keeps its files in: the key-value store, the analytics log, save files and
// screenshots. `$XDG_DATA_HOME/tubeslide`, else `~/.local/share/tubeslide`, unless the command
// line names another.
namespace Paths {

// The data folder, chosen on first use when none was set.
const std::filesystem::path& DataDir();

// Uses `dir` as the data folder from now on (the --data-dir option, tests).
void SetDataDir(std::filesystem::path dir);

// Creates the data folder when missing. Returns an error text on failure, nothing on success.
std::optional<std::string> EnsureDataDir();

// Files the game writes must be regular files or not exist yet: opening a FIFO in their place
// would wait for a reader for ever, and a device is nobody's save. Returns an error text naming
// `file` when something else stands there (the caller leaves it alone), nothing when it may go on.
std::optional<std::string> CheckRegularOrAbsent(const std::filesystem::path& file);

// The default folder from the environment, without creating it.
std::filesystem::path DefaultDataDir();

// Whoever writes or removes a file in the data folder calls FileChanged(), which calls the hook,
// if any: a platform whose files live in memory until flushed (the browser) flushes there.
void SetOnFileChanged(std::function<void()> hook);
void FileChanged();

}  // namespace Paths
