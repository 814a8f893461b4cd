#pragma once
// The two kinds of address the game hands to a browser: a web page (http or https) and one of
// its own files (file://). Both platforms build and check them the same way.
#include <filesystem>
#include <string>
#include <string_view>

namespace Url {

// "http://" or "https://" (either case), something after it, no control characters.
bool IsWebAddress(std::string_view url);

// The file:// address of `file`: its absolute, normalised path, with every byte other than
// letters, digits, "-._~" and "/" written as %XX, so the address is one plain token.
std::string FromFile(const std::filesystem::path& file);

}  // namespace Url
