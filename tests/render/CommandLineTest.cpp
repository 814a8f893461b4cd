/*
 * Table-driven tests for the parser that turns argument strings into options or an error message.
 * Each row is parsed on its own; the message is compared word for word, and the options are looked
 * at only where no error is expected. Each case also checks that the usage text mentions its
 * options, so an option renamed in one place and not the other fails here.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, ParsesTheWindowAndRenderOptions) {
    const struct {
        // The arguments without the program's name, so an empty list means it was started with
        // none.
        std::vector<std::string> args;
        // Empty means that parsing must succeed. A missing value and an empty one are told apart:
        // "--screenshot" alone needs a value, while "--screenshot" followed by "" needs a file
        // name.
        std::string error;
        std::string screenshot;  // empty: none
        bool stats;
        bool headless;
        // -1 can stand for "none" because the parser turns negative counts away. A leading dash
        // alone does not make a word an option: "-1" after --frames is read as its value and then
        // refused.
        int frames;  // -1: none
        std::string raceLog;  // empty: none
        // Has a default so that rows which do not concern audio can leave the column out.
        std::string audioOut = "";  // empty: none
    } cases[] = {
        {{}, "", "", false, false, -1, ""},
        {{"--screenshot", "shot.png"}, "", "shot.png", false, false, -1, ""},
        {{"--headless", "--screenshot", "a.png", "--stats", "--frames", "5"}, "", "a.png", true, true, 5, ""},
        {{"--stats"}, "", "", true, false, -1, ""},
        {{"--race-log", "-", "--frames", "9"}, "", "", false, false, 9, "-"},
        {{"--screenshot"}, "--screenshot needs a value", "", false, false, -1, ""},
        {{"--screenshot", ""}, "--screenshot needs a file name", "", false, false, -1, ""},
        {{"--stats=yes"}, "unknown option '--stats=yes'", "", false, false, -1, ""},
        {{"--frames", "-1"}, "--frames needs a non-negative whole number, not '-1'", "", false, false, -1, ""},
        {{"--race-log"}, "--race-log needs a value", "", false, false, -1, ""},
        {{"--race-log", ""}, "--race-log needs a file name, or - for standard output", "", false, false, -1, ""},
        {{"--headless", "--audio-out", "heard.wav"}, "", "", false, true, -1, "", "heard.wav"},
        {{"--audio-out"}, "--audio-out needs a value", "", false, false, -1, ""},
        {{"--audio-out", ""}, "--audio-out needs a file name", "", false, false, -1, ""},
    };
    for (const auto& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        // Calling front() on an empty list is undefined, and the first row has no arguments.
        const std::string where = c.args.empty() ? "(no arguments)" : c.args.front();
        EXPECT_EQ(r.error, c.error) << where;
        // The remaining columns of a row that expects an error are not compared.
        if (!c.error.empty()) continue;
        EXPECT_EQ(r.options.screenshot.value_or(""), c.screenshot) << where;
        EXPECT_EQ(r.options.stats, c.stats) << where;
        EXPECT_EQ(r.options.headless, c.headless) << where;
        EXPECT_EQ(r.options.frames.value_or(-1), c.frames) << where;
        EXPECT_EQ(r.options.raceLog.value_or(""), c.raceLog) << where;
        EXPECT_EQ(r.options.audioOut.value_or(""), c.audioOut) << where;
    }
    for (const char* option : {"--screenshot FILE", "--race-log FILE", "--audio-out FILE"})
        EXPECT_NE(std::string(UsageText()).find(option), std::string::npos) << option;
}

// The wait is 0 when it is not given, may be a fraction, and counts the same whether it comes
// before or after --autoplay.
TEST(CommandLine, AutoplayWaitIsGameSecondsOnTheMenu) {
    const struct {
        std::vector<std::string> args;
        double wait;
    } cases[] = {
        {{"--autoplay"}, 0.0},
        {{"--autoplay", "--autoplay-wait", "120"}, 120.0},
        {{"--autoplay-wait", "0.5", "--autoplay"}, 0.5},
        {{"--autoplay", "--autoplay-wait", "0"}, 0.0},
    };
    for (const auto& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_EQ(r.error, "") << c.args.back();
        EXPECT_DOUBLE_EQ(r.options.autoplayWait, c.wait) << c.args.back();
    }
    EXPECT_NE(std::string(UsageText()).find("--autoplay-wait S"), std::string::npos);
}

// Both ends of the range, 0 and 20, are accepted, and 21, -1 and a word get the same message with
// the input quoted. The last rows use a valid number, so their errors come from the missing file
// and from the clash with --autoplay.
TEST(CommandLine, LevelPictureTakesADescriptionAndNeedsAFile) {
    const struct {
        std::vector<std::string> args;
        std::string error;
        int description;  // -1: none
    } cases[] = {
        {{"--level-picture", "0", "--screenshot", "t.png"}, "", 0},
        {{"--screenshot", "l.png", "--level-picture", "20"}, "", 20},
        {{"--level-picture", "21", "--screenshot", "l.png"},
         "--level-picture needs a level description number from 0 to 20, not '21'", -1},
        {{"--level-picture", "-1", "--screenshot", "l.png"},
         "--level-picture needs a level description number from 0 to 20, not '-1'", -1},
        {{"--level-picture", "two", "--screenshot", "l.png"},
         "--level-picture needs a level description number from 0 to 20, not 'two'", -1},
        {{"--level-picture"}, "--level-picture needs a value", -1},
        {{"--level-picture", "3"}, "--level-picture needs --screenshot FILE", -1},
        {{"--level-picture", "3", "--screenshot", "l.png", "--autoplay"},
         "--level-picture cannot be used with --autoplay", -1},
    };
    for (const auto& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        // Every row has at least one argument, so front() is valid here; the second is printed
        // only when there is one.
        EXPECT_EQ(r.error, c.error) << c.args.front() << " " << (c.args.size() > 1 ? c.args[1] : "");
        if (c.error.empty()) {
            EXPECT_EQ(r.options.levelPicture.value_or(-1), c.description);
        }
    }
    EXPECT_NE(std::string(UsageText()).find("--level-picture N"), std::string::npos);
}

// The lab goes with the window and render options but not with those that choose a race or level.
// In the --start-level row --lab comes last and is still refused, so the clash does not depend on
// the order of the arguments.
TEST(CommandLine, TheLabOpensAloneOrWithTheWindowAndRenderOptions) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--lab"}, ""},
        {{"--headless", "--lab", "--frames", "30", "--screenshot", "lab.png", "--seed", "4"}, ""},
        {{"--lab", "--autoplay"}, "--lab cannot be used with --autoplay: the lab has no race"},
        {{"--lab", "--level-picture", "3", "--screenshot", "l.png"}, "--lab cannot be used with --level-picture"},
        {{"--start-level", "6", "--lab"}, "--lab cannot be used with --start-level: the lab has no level"},
    };
    for (const auto& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_EQ(r.error, c.error) << c.args.back();
        if (c.error.empty()) {
            EXPECT_TRUE(r.options.lab) << c.args.back();
        }
    }
    // Off unless asked for, even when other options are given.
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.lab);
    EXPECT_NE(std::string(UsageText()).find("--lab"), std::string::npos);
}

}  // namespace
