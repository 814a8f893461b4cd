/*
 * Checks an address, hands it to a launcher as one argument, and reports the outcome as a bool
 * with a log line on failure. Open asks IsOpenable first, then runs the launcher kept in
 * CurrentLauncher, or Spawn when that one is empty. The launcher and the list of started children
 * last for the whole process and have no lock, so calls must not overlap across threads.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Url.h"

extern char** environ;

namespace {

UrlOpener::Launcher& CurrentLauncher() {
    static UrlOpener::Launcher launcher;
    return launcher;
}

std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

// With WNOHANG, waitpid gives 0 while a child runs, its pid once it has ended and -1 on an error;
// the last two both drop the entry.
void ReapEndedChildren() {
    std::vector<pid_t>& children = Children();
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                   children.end());
}

// Takes an unsigned char so that UTF-8 bytes from 0x80 up do not turn negative and count as below
// 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The address as a log line can carry it: control characters written as \xNN.
std::string Printable(std::string_view url) {
    std::string out;
    // The limit counts input bytes: a newline becomes the four characters \x0a, so the result can
    // be longer than 200.
    for (unsigned char c : url.substr(0, 200)) {
        if (IsControl(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url, const std::filesystem::path& allowedFile) {
    if (Url::IsWebAddress(url)) return true;
    std::error_code error;
    // The error_code overload gives false for an empty or missing path instead of throwing, and
    // then FromFile is not called.
    return std::filesystem::is_regular_file(allowedFile, error) && url == Url::FromFile(allowedFile);
}

bool UrlOpener::Open(const std::string& url, const std::filesystem::path& allowedFile) {
    if (!IsOpenable(url, allowedFile)) {
        Log::Error("UrlOpener: not opening \"" + Printable(url) +
                   "\": only http:// and https:// addresses without control characters, and the one local file "
                   "allowed here, are opened");
        return false;
    }
    const std::vector<std::string> argv = {kDesktopOpener, url};
    const Launcher& launcher = CurrentLauncher();
    const std::optional<std::string> error = launcher ? launcher(argv) : Spawn(argv);
    if (error) {
        Log::Error("UrlOpener: cannot open " + url + ": " + *error);
        return false;
    }
    return true;
}

void UrlOpener::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

std::optional<std::string> UrlOpener::Spawn(const std::vector<std::string>& argv) {
    ReapEndedChildren();
    if (argv.empty() || argv[0].empty()) return "no program to start";
    // These pointers borrow from argv's strings, and the null entry marks the end of the list for
    // posix_spawnp.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (result != 0) return argv[0] + ": " + std::strerror(result);
    Children().push_back(pid);
    return std::nullopt;
}
