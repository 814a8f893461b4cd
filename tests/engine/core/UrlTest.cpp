/*
 * Compares the file address built for a path with the expected text, covering dot segments,
 * escaped bytes and relative paths.
 */
#include "engine/core/Url.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(Url, AFileAddressIsTheNormalisedAbsolutePathWithOddBytesEscaped) {
    // The relative case resolves against the working directory. It is pasted in unescaped, so a
    // directory with a space in its name would fail that case.
    const std::string here = std::filesystem::current_path().generic_string();
    const struct {
        std::filesystem::path file;
        std::string url;
    } cases[] = {
        {"/srv/game/PrivacyPolicy.html", "file:///srv/game/PrivacyPolicy.html"},
        {"/srv/game/./content/../PrivacyPolicy.html", "file:///srv/game/PrivacyPolicy.html"},
        {"/srv/my game/a-b_c~d.html", "file:///srv/my%20game/a-b_c~d.html"},
        {"/srv/100%/?#&;'\"$.html", "file:///srv/100%25/%3F%23%26%3B%27%22%24.html"},
        {"/srv/\xC3\xBC.html", "file:///srv/%C3%BC.html"},  // UTF-8 bytes one by one
        {"Policy.html", "file://" + here + "/Policy.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::FromFile(c.file), c.url) << c.file;
}

}  // namespace
