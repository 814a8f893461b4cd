/*
 * Checks web addresses and builds file addresses, working byte by byte on plain text. Nothing here
 * touches the network or opens a file.
 */
#include "engine/core/Url.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Url {
namespace {

// The prefix must be lower case, since only text is folded.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// ASCII only, whatever the locale says about other bytes.
bool StaysAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    std::size_t schemeLength = 0;
    if (StartsWithIgnoringCase(url, "https://")) schemeLength = 8;
    else if (StartsWithIgnoringCase(url, "http://")) schemeLength = 7;
    else return false;
    if (url.size() == schemeLength) return false;
    return std::none_of(url.begin(), url.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

std::string FromFile(const std::filesystem::path& file) {
    // Normalising is purely lexical: "a/../b" becomes "b" without following links.
    const std::string path = std::filesystem::absolute(file).lexically_normal().generic_string();
    std::string url = "file://";
    // Unsigned, so that a byte above 0x7F formats as two hex digits rather than a sign-extended
    // int.
    for (const unsigned char c : path) {
        if (StaysAsIs(c)) {
            url += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminator: a space becomes %20.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

}  // namespace Url
