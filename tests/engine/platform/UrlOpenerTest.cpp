/*
 * Checks which addresses UrlOpener accepts and how it starts the desktop opener. The fixture swaps
 * the launcher for one that records each command and returns a preset result, so calls to Open can
 * be judged by their return value, the recorded commands and the captured log lines. The Spawn
 * test bypasses that launcher and starts a real process.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Url.h"
#include "engine/platform/TempDir.h"
#include "support/LogCapture.h"

namespace {

// The last row passes its length, 28, because a string built from the bare literal would stop at
// the NUL after 26 characters and leave an openable address. A space inside the path is accepted
// but one before the scheme is not, so the scheme has to start at the first character.
TEST(UrlOpener, OnlyHttpAndHttpsAddressesWithoutControlCharactersAreOpenable) {
    const struct {
        std::string url;
        bool openable;
    } cases[] = {
        {"https://tubeslide.example/privacy", true},
        {"http://tubeslide.example/privacy?lang=de#top", true},
        {"HTTPS://tubeslide.example/", true},  // schemes are not case-sensitive
        {"https://tubeslide.example/a b", true},  // a space is no control character
        {"https://", false},
        {"http://", false},
        {"", false},
        {"tubeslide.example/privacy", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://tubeslide.example/", false},
        {"mailto:privacy@tubeslide.example", false},
        {"httpx://tubeslide.example/", false},
        {" https://tubeslide.example/", false},
        {"-https://tubeslide.example/", false},
        {"https:/tubeslide.example/", false},
        {"https://tubeslide.example/\n--help", false},
        {"https://tubeslide.example/\r", false},
        {"https://tubeslide.example/\t", false},
        {"https://tubeslide.example/\x7f", false},
        {std::string("https://tubeslide.example/\0x", 28), false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::IsOpenable(c.url), c.openable) << c.url;
}

class UrlOpenerTest : public ::testing::Test {
protected:
    // The launcher captures this, so it must be taken out again in TearDown, before the fixture
    // and its two fields are destroyed.
    void SetUp() override {
        UrlOpener::SetLauncher([this](const std::vector<std::string>& argv) -> std::optional<std::string> {
            launches.push_back(argv);
            return failure;
        });
    }
    void TearDown() override { UrlOpener::SetLauncher(nullptr); }

    std::vector<std::vector<std::string>> launches;
    // The launcher's answer: empty means the program started, a text is the reason it did not.
    // Spawn's result follows the same convention.
    std::optional<std::string> failure;
};

TEST_F(UrlOpenerTest, AnOpenableAddressGoesToTheDesktopOpenerAsOneArgument) {
    LogCapture log;
    // A shell would act on the &, $(), ; and backquotes. Comparing the whole argument vector shows
    // that they arrive unchanged within one argument.
    const std::string url = "https://tubeslide.example/privacy?a=1&b=$(reboot);`x`";
    EXPECT_TRUE(UrlOpener::Open(url));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", url}));
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(UrlOpenerTest, ARefusedAddressStartsNothingAndLogsOneLine) {
    for (const char* url : {"file:///etc/passwd", "https://x/\n", ""}) {
        // A new capture per address keeps the expected count at one. launches is not cleared here,
        // so the check after the loop covers all three addresses.
        LogCapture log;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
        ASSERT_EQ(log.errors.size(), 1u) << url;
        EXPECT_NE(log.errors[0].find("only http:// and https://"), std::string::npos) << log.errors[0];
        EXPECT_EQ(log.errors[0].find('\n'), std::string::npos) << "the line carries no raw control character";
    }
    EXPECT_TRUE(launches.empty());
}

// Of the spellings tried for the allowed file, only the one Url::FromFile produces is accepted.
// Missing.html is refused although address and allowed path agree, because the test never creates
// that file.
TEST_F(UrlOpenerTest, OfLocalFilesOnlyTheOneAllowedIsOpened) {
    TempDir dir;
    const auto policy = dir.path / "Policy.html";
    const auto other = dir.path / "Other.html";
    // The temporary streams close at the end of each statement, so both files are complete on disk
    // before the first Open.
    std::ofstream(policy) << "<p>policy</p>";
    std::ofstream(other) << "<p>other</p>";
    const std::string allowed = Url::FromFile(policy);
    const std::string folder = dir.path.generic_string();
    const struct {
        std::string url;
        std::filesystem::path allowedFile;
        bool opened;
    } cases[] = {
        {allowed, policy, true},
        {"https://tubeslide.example/privacy", policy, true},  // web pages as ever
        {allowed, {}, false},                                  // no file allowed
        {Url::FromFile(other), policy, false},
        {Url::FromFile(dir.path), policy, false},
        {"file:///etc/passwd", policy, false},
        {allowed + "?page=2", policy, false},
        {allowed + "#top", policy, false},
        {"file://" + folder + "/./Policy.html", policy, false},  // the same file, another spelling
        {"file://" + folder + "/x/../Policy.html", policy, false},
        {"FILE://" + folder + "/Policy.html", policy, false},
        {"file://localhost" + folder + "/Policy.html", policy, false},
        {folder + "/Policy.html", policy, false},  // a bare path is no address
        {Url::FromFile(dir.path / "Missing.html"), dir.path / "Missing.html", false},
        {"javascript:alert(1)", policy, false},
        {"data:text/html,<p>hi</p>", policy, false},
        {"ftp://tubeslide.example/Policy.html", policy, false},
    };
    for (const auto& c : cases) {
        // The fixture's list outlives a row, so without this the launch count would add up over
        // the table.
        launches.clear();
        LogCapture log;
        EXPECT_EQ(UrlOpener::Open(c.url, c.allowedFile), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(launches.size(), 1u) << c.url;
            EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launches.empty()) << c.url;
            EXPECT_EQ(log.errors.size(), 1u) << c.url;
        }
    }
}

TEST_F(UrlOpenerTest, AnOpenerThatCannotStartLogsOneLine) {
    // The address itself is acceptable, so the false result below comes from the launcher's answer
    // and not from a refusal.
    failure = "xdg-open: No such file or directory";
    LogCapture log;
    EXPECT_FALSE(UrlOpener::Open("https://tubeslide.example/privacy"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("No such file or directory"), std::string::npos) << log.errors[0];
}

TEST(UrlOpenerSpawn, StartsAProgramFromThePathWithoutAShellAndSaysWhenItCannot) {
    EXPECT_EQ(UrlOpener::Spawn({"true"}), std::nullopt);
    // Shell syntax is no program name: with no shell in between, nothing runs.
    const auto shell = UrlOpener::Spawn({"true; false"});
    ASSERT_TRUE(shell.has_value());
    const auto missing = UrlOpener::Spawn({"tubeslide-no-such-program", "https://tubeslide.example/"});
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("tubeslide-no-such-program"), std::string::npos) << *missing;
    // An empty command has no program to start and must come back as an error text.
    EXPECT_TRUE(UrlOpener::Spawn({}).has_value());
}

}  // namespace
