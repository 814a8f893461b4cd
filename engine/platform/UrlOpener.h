#pragma once
// Opens a page in the desktop's browser. Only http and https addresses without control
// characters are opened, and, where the caller names one, the file:// address of exactly that
// one existing local file; anything else is refused with one error line, so a bad setting can
// never start some other program or reach any other local file. The address goes to the
// desktop's opener ("xdg-open") as a single argument, run directly: no shell ever sees it.
//
// Tests and headless runs replace the launcher, so nothing is started.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UrlOpener {
public:
    static constexpr const char* kDesktopOpener = "xdg-open";

    // Starts argv[0] (looked up on PATH) with the rest as its arguments and does not wait for
    // it. An error text when it could not be started.
    using Launcher = std::function<std::optional<std::string>(const std::vector<std::string>& argv)>;

    // A web address (Url::IsWebAddress), or Url::FromFile(allowedFile) exactly when that file
    // exists. An empty `allowedFile` allows no local file.
    static bool IsOpenable(std::string_view url, const std::filesystem::path& allowedFile = {});

    // Hands `url` to the desktop's opener. False, with one error line, when the address is
    // refused or the opener could not be started.
    static bool Open(const std::string& url, const std::filesystem::path& allowedFile = {});

    // Replaces how the opener is started; an empty launcher restores Spawn.
    static void SetLauncher(Launcher launcher);

    // The default launcher: posix_spawnp with the process's environment. Children that have
    // ended are reaped at the next call, so a long run leaves at most a few behind.
    static std::optional<std::string> Spawn(const std::vector<std::string>& argv);
};
