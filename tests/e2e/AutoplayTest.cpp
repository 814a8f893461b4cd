// Whole games, headless, through the executable as a player's robot plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/SqliteKeyValueStore.h"
#include "support/RunCommand.h"

namespace {

// Runs the game executable through the shell and checks what it reports about the races its robot
// plays. Autoplay builds the command line, captures standard output and turns the lines that open
// with a brace into JSON records; the tests compare these with each other, with the saved
// preferences, with the shipped content or with the race log. Game and test share nothing but the
// captured text and the files in a data folder, so that folder is emptied before the game starts,
// and the store or log is read once the process has ended.
struct GameRun {
    int exitCode = -1;
    // In the order printed. A line that opens with a brace but fails to parse still takes a slot,
    // as a discarded value, so size() counts report lines, not valid ones.
    std::vector<nlohmann::json> races;
    std::string output;
};

// Standard error is dropped, so output holds just what the game wrote to standard output, where
// "--report -" sends the report. The shell splits extra into words, so one string can carry
// several options.
GameRun Autoplay(const std::filesystem::path& dataDir, const std::string& extra) {
    const std::string command = std::string(TUBESLIDE_EXECUTABLE) + " --headless --autoplay --data-dir " +
                                dataDir.string() + " --report - " + extra + " 2>/dev/null";
    GameRun run;
    const CommandResult result = RunCommand(command);
    run.output = result.output;
    run.exitCode = result.exitCode;
    std::size_t start = 0;
    while (start < run.output.size()) {
        const std::size_t end = run.output.find('\n', start);
        // Without a further newline end is npos, and npos - start still reaches past the text, so
        // substr takes the rest. The break below must come before end + 1, which would wrap to 0
        // and start the text over.
        const std::string line = run.output.substr(start, end - start);
        if (!line.empty() && line.front() == '{') run.races.push_back(nlohmann::json::parse(line, nullptr, false));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return run;
}

// Wipes what an earlier run left under this name but does not create the folder: the game makes
// it, or the test does when the game is to write a log there.
std::filesystem::path FreshFolder(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / (std::string("tubeslide-e2e-") + name);
    std::filesystem::remove_all(dir);
    return dir;
}

// The seven races run in one process and build on each other's level, bank and colours, so the
// checks below replay that bookkeeping race by race from the reported values.
TEST(Autoplay, SevenRacesFromAFreshInstallAndTheSameAgain) {
    const auto dir = FreshFolder("seven");
    const GameRun run = Autoplay(dir, "--races 7 --seed 1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.races.size(), 7u) << run.output;

    // Indexed by level: one rider in the tutorial, four in levels 1 to 5, twenty in level 6.
    const int riders[] = {1, 4, 4, 4, 4, 4, 20};
    const char* keys[] = {"level", "scene", "description", "riders", "place", "paintScore", "multiplier", "points",
                          "bank", "colorsUnlocked", "selectedColor", "seconds", "times", "colors"};
    for (int i = 0; i < 7; ++i) {
        const nlohmann::json& r = run.races[static_cast<std::size_t>(i)];
        SCOPED_TRACE("race " + std::to_string(i) + ": " + r.dump());
        for (const char* key : keys) EXPECT_TRUE(r.contains(key)) << key;
        EXPECT_EQ(r["level"], i);
        EXPECT_EQ(r["riders"], riders[i]);
        EXPECT_EQ(r["scene"], "Level_1");
        // The product is cut toward zero, not rounded: a paint score of 333 with a multiplier of
        // 1.5 gives 499.5 and must be reported as 499.
        EXPECT_EQ(r["points"], static_cast<int>(r["paintScore"].get<float>() * r["multiplier"].get<float>()));
        EXPECT_GT(r["paintScore"].get<int>(), 0);
        EXPECT_GE(r["place"].get<int>(), 1);
        EXPECT_LE(r["place"].get<int>(), riders[i]);
        EXPECT_GT(r["seconds"].get<double>(), 5.0);
        EXPECT_LT(r["seconds"].get<double>(), 180.0);
    }
    // The bank grows by each race's points; a colour's price comes off when one unlocks, and the
    // new colour is selected.
    int bank = 0;
    // A fresh install owns one colour, index 0, so the newest colour's index is the count less
    // one.
    int unlocked = 1;
    int selected = 0;
    for (const nlohmann::json& r : run.races) {
        bank += r["points"].get<int>();
        // The race's own points count toward the price: a bank of 16000 plus 2000 points makes
        // 18000, and the unlock leaves 500 with two colours and index 1 selected. At most one
        // unlock a race is followed; a jump by two fails the count check below.
        if (r["colorsUnlocked"].get<int>() == unlocked + 1) {
            bank -= 17500;
            ++unlocked;
            selected = unlocked - 1;
        }
        EXPECT_EQ(r["bank"], bank) << r.dump();
        EXPECT_EQ(r["colorsUnlocked"], unlocked) << r.dump();
        EXPECT_EQ(r["selectedColor"], selected) << r.dump();
    }
    // Every rider's colour, the player first: the colour the player selected before the race,
    // which no bot wears; with four riders the three bots wear three colours of their own.
    int before = 0;
    for (const nlohmann::json& r : run.races) {
        const std::vector<int> colors = r["colors"].get<std::vector<int>>();
        // Must stop the test on a mismatch, since colors[0] is read next.
        ASSERT_EQ(colors.size(), r["riders"].get<std::size_t>()) << r.dump();
        EXPECT_EQ(colors[0], before) << r.dump();
        for (std::size_t i = 1; i < colors.size(); ++i) {
            EXPECT_NE(colors[i], colors[0]) << r.dump();
            EXPECT_GE(colors[i], 0) << r.dump();
        }
        if (colors.size() == 4) {
            // The set drops duplicates, so a size of 4 means no two riders share a colour. The
            // twenty-rider race is not held to this.
            EXPECT_EQ(std::set<int>(colors.begin(), colors.end()).size(), 4u) << r.dump();
        }
        // The report gives the selection after the race, so a colour unlocked in this race is
        // first worn in the next.
        before = r["selectedColor"].get<int>();
    }
    EXPECT_EQ(run.races[0]["description"], "LevelData/Level_Tutorial");
    EXPECT_EQ(run.races[0]["place"], 1) << "the tutorial is ridden alone";
    EXPECT_EQ(run.races[6]["description"], "LevelData/Level_6");

    {
        const auto store = SqliteKeyValueStore::Open(dir / "prefs.db");
        // Levels 0 to 6 are done, so the stored level is the one to play next.
        EXPECT_EQ(store->GetInt("CurrentLevel"), 7);
        EXPECT_EQ(store->GetInt("GDPR"), 1) << "the robot accepted the consent panel";
    }

    // Needs a folder of its own: in the first one the game would go on from level 7 instead of
    // repeating the seven races.
    const GameRun again = Autoplay(FreshFolder("seven-again"), "--races 7 --seed 1");
    ASSERT_EQ(again.races.size(), run.races.size());
    for (std::size_t i = 0; i < run.races.size(); ++i) EXPECT_EQ(again.races[i], run.races[i]) << "race " << i;
}

// The path is relative to the content folder and has no extension. An unreadable or malformed file
// gives a discarded value, on which value() in TutorialLessons throws, failing the test.
nlohmann::json ContentFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(TUBESLIDE_CONTENT_DIR) / (path + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// The lessons of the shipped tutorial, piece after piece and along each piece.
std::vector<std::string> TutorialLessons() {
    std::vector<std::string> lessons;
    const nlohmann::json level = ContentFile("LevelData/Level_Tutorial");
    for (const auto& entry : level.value("Segments", nlohmann::json::array())) {
        // Pairs of position and text for one piece. Items listed at 30 and 10 come out as 10, 30,
        // while the pieces themselves keep the order of "Segments".
        std::vector<std::pair<double, std::string>> along;
        const nlohmann::json piece = ContentFile("Segments/" + entry["segment"].get<std::string>());
        for (const auto& item : piece.value("items", nlohmann::json::array()))
            if (item["kind"] == "tutorial") along.emplace_back(item["at"].get<double>(), item["text"].get<std::string>());
        // Stable and by position alone, so lessons at the same spot stay in file order; comparing
        // whole pairs would order them by their text.
        std::stable_sort(along.begin(), along.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [at, text] : along) lessons.push_back(text);
    }
    return lessons;
}

TEST(Autoplay, AFreshTutorialStopsAtEveryLessonInTrackOrderAndFinishes) {
    const auto dir = FreshFolder("tutorial");
    const auto log = dir / "race.jsonl";
    // The race log lies in this folder, so it is made here and does not depend on when the game
    // creates its data folder.
    std::filesystem::create_directories(dir);
    const GameRun run = Autoplay(dir, "--races 1 --seed 4 --race-log " + log.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.races.size(), 1u);
    EXPECT_EQ(run.races[0]["level"], 0);

    std::vector<std::string> shown;
    bool finishedAfterLessons = false;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event["event"] == "tutorial") {
            shown.push_back(event["message"]);
            // Each lesson clears the flag, so it ends true only if a finish follows the last
            // lesson. A finish with no lesson before it leaves it false.
            finishedAfterLessons = false;
        }
        if (event["event"] == "finished") finishedAfterLessons = !shown.empty();
    }
    const std::vector<std::string> lessons = TutorialLessons();
    // Pins the count so that two empty lists cannot pass as equal.
    ASSERT_EQ(lessons.size(), 3u);
    EXPECT_EQ(shown, lessons);
    EXPECT_TRUE(finishedAfterLessons);
}

// Every rider of a race is accounted for once: a crossed line with its time, or, when the run
// ends before it gets there, an unfinished line; the player's crossing agrees with its finish.
TEST(Autoplay, TheRaceLogFollowsEveryRiderToTheFinishLine) {
    const auto dir = FreshFolder("riders");
    const auto log = dir / "race.jsonl";
    std::filesystem::create_directories(dir);
    const GameRun run = Autoplay(dir, "--races 1 --seed 3 --start-level 2 --race-log " + log.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.races.size(), 1u);
    const int riders = run.races[0]["riders"];
    // One counter per rider, all expected to be 1 at the end: a 0 is a rider the log forgot, a 2
    // one it reported twice.
    std::vector<int> lines(static_cast<std::size_t>(riders), 0);
    // The two player times start at different values, so a log with neither line fails the last
    // comparison.
    double playerFinished = -1.0, playerCrossed = -2.0, lastCrossed = 0.0;
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);) {
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line["event"] == "finished") playerFinished = line["seconds"];
        if (line["event"] != "crossed" && line["event"] != "unfinished") continue;
        const int rider = line["rider"];
        // Asserted because rider indexes the counters on the next line.
        ASSERT_TRUE(rider >= 0 && rider < riders) << text;
        ++lines[static_cast<std::size_t>(rider)];
        const int frames = line["frames"], airborne = line["airborneFrames"];
        const double flight = line["longestFlightSeconds"];
        EXPECT_GT(frames, 0) << text;
        EXPECT_LE(airborne, frames) << text;
        // One flight cannot outlast all airborne frames together: 30 frames allow 0.5 s, plus 0.02
        // s of slack, a little over one frame.
        EXPECT_LE(flight, airborne / 60.0 + 0.02) << text;
        if (line["event"] != "crossed") continue;
        const double seconds = line["seconds"];
        EXPECT_GE(seconds, lastCrossed) << "crossings in the order they happen: " << text;
        lastCrossed = seconds;
        // A whole race at 60 frames a second, give or take the frame of the start and the crossing.
        EXPECT_NEAR(frames / 60.0, seconds, 0.05) << text;
        if (rider == 0) playerCrossed = seconds;
    }
    EXPECT_EQ(lines, std::vector<int>(static_cast<std::size_t>(riders), 1));
    EXPECT_DOUBLE_EQ(playerCrossed, playerFinished);
}

TEST(Autoplay, StartLevelAndBadOptions) {
    const GameRun crowd = Autoplay(FreshFolder("start"), "--races 1 --seed 2 --start-level 12");
    ASSERT_EQ(crowd.exitCode, 0) << crowd.output;
    ASSERT_EQ(crowd.races.size(), 1u);
    EXPECT_EQ(crowd.races[0]["level"], 12);
    EXPECT_EQ(crowd.races[0]["riders"], 20);
    EXPECT_EQ(crowd.races[0]["description"], "LevelData/Level_12");

    // Autoplay drops standard error, so just the exit code is checked here; DamagedInputTest.cpp
    // checks the wording.
    EXPECT_EQ(Autoplay(FreshFolder("bad"), "--races 0").exitCode, 2);
    EXPECT_EQ(Autoplay(FreshFolder("bad"), "--max-seconds soon").exitCode, 2);
}

// A limit below a second is said as it was given, not rounded to "0 s".
TEST(Autoplay, ARaceCutShortByItsLimitSaysTheLimit) {
    // Built by hand because the message goes to standard error, which Autoplay discards. The echo
    // turns the game's exit code into text, as the command's own code would be that of echo.
    const std::string command = std::string(TUBESLIDE_EXECUTABLE) + " --headless --autoplay --data-dir " +
                                FreshFolder("limit").string() + " --max-seconds 0.25 2>&1; echo exit=$?";
    const std::string output = RunCommand(command).output;
    EXPECT_NE(output.find("race 1 did not finish within 0.25 s of simulated time"), std::string::npos) << output;
    EXPECT_NE(output.find("exit=1"), std::string::npos) << output;
}

}  // namespace
