// The executable meets damaged files and bad values: it says what is wrong in one line, keeps
// what was saved, and either plays on or exits with the documented code.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/SqliteKeyValueStore.h"
#include "tests/engine/platform/TempDir.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(text))
        if (line.find(needle) != std::string::npos) found.push_back(line);
    return found;
}

struct Outcome {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
    int races = 0;       // report lines
};

Outcome RunGame(const std::string& arguments) {
    const std::string command = std::string(TUBESLIDE_EXECUTABLE) + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.output += buffer.data();
    outcome.exitCode = WEXITSTATUS(pclose(pipe));
    for (const std::string& line : Lines(outcome.output)) outcome.races += !line.empty() && line.front() == '{';
    return outcome;
}

std::string OneRace(const fs::path& dataDir) {
    return "--headless --autoplay --races 1 --seed 3 --report - --data-dir " + dataDir.string();
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    static const std::regex name(R"(prefs\.db\.damaged-\d{8}T\d{6}Z(-\d+)?)");
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    return found;
}

// A store a player has used: level 5 reached, and rows enough to fill several pages.
void SavedProgress(const fs::path& file) {
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("CurrentLevel", 5);
    for (int i = 0; i < 150; ++i) store->SetString("filler" + std::to_string(i), std::string(300, 'p'));
}

TEST(DamagedInput, ADamagedPrefsDatabaseIsMovedAsideAndARaceIsStillPlayed) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"random bytes",
         [](const fs::path& f) {
             std::string bytes(16384, '\0');
             unsigned state = 2024;
             for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
             WriteBytes(f, bytes);
         }},
        {"truncated",
         [](const fs::path& f) {
             SavedProgress(f);
             fs::resize_file(f, fs::file_size(f) / 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path prefs = dir.path / "prefs.db";
        c.make(prefs);
        const std::string original = ReadBytes(prefs);

        const Outcome run = RunGame(OneRace(dir.path));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.races, 1) << run.output;

        const std::vector<fs::path> aside = DamagedCopies(dir.path);
        ASSERT_EQ(aside.size(), 1u) << run.output;
        EXPECT_EQ(ReadBytes(aside[0]), original) << "the damaged file is kept as it was found";
        const std::vector<std::string> said = LinesWith(run.output, "prefs.db");
        ASSERT_EQ(said.size(), 1u) << run.output;
        EXPECT_NE(said[0].find("damaged"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(aside[0].string()), std::string::npos) << said[0];

        // The fresh store is on disk and holds the race just played: the tutorial is done.
        EXPECT_EQ(SqliteKeyValueStore::Open(prefs)->GetInt("CurrentLevel"), 1);
    }
}

TEST(DamagedInput, ALockedPrefsDatabaseIsLeftAloneAndTheGamePlaysFromMemory) {
    TempDir dir;
    const fs::path prefs = dir.path / "prefs.db";
    SavedProgress(prefs);
    // Read before the lock is taken: closing any descriptor of the file drops this process's locks.
    const std::string original = ReadBytes(prefs);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK);

    const Outcome run = RunGame(OneRace(dir.path));
    sqlite3_close(other);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.races, 1) << run.output;
    const std::vector<std::string> said = LinesWith(run.output, "prefs.db");
    ASSERT_EQ(said.size(), 1u) << run.output;
    EXPECT_NE(said[0].find("locked"), std::string::npos) << said[0];
    EXPECT_TRUE(DamagedCopies(dir.path).empty());
    EXPECT_EQ(ReadBytes(prefs), original);
    EXPECT_EQ(SqliteKeyValueStore::Open(prefs)->GetInt("CurrentLevel"), 5) << "the saved level is still there";
}

TEST(DamagedInput, UnwritablePlacesExitWithOneAndSaySo) {
    TempDir dir;
    const fs::path plainFile = dir.path / "plain-file";
    WriteBytes(plainFile, "not a folder");
    const fs::path data = dir.path / "data";
    const struct {
        const char* name;
        std::string arguments;
        const char* message;
    } cases[] = {
        {"data folder inside a file", "--headless --frames 1 --data-dir " + (plainFile / "data").string(),
         "cannot create the data folder"},
        {"data folder is a file", "--headless --frames 1 --data-dir " + plainFile.string(),
         "cannot create the data folder"},
        {"screenshot in a missing folder",
         "--headless --frames 1 --data-dir " + data.string() + " --screenshot " + (dir.path / "none" / "a.png").string(),
         "screenshot"},
        {"screenshot onto a folder",
         "--headless --frames 1 --data-dir " + data.string() + " --screenshot " + dir.path.string(), "screenshot"},
        {"screenshot inside a file",
         "--headless --frames 1 --data-dir " + data.string() + " --screenshot " + (plainFile / "a.png").string(),
         "screenshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunGame(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(LinesWith(run.output, c.message).size(), 1u) << run.output;
    }
    EXPECT_EQ(ReadBytes(plainFile), "not a folder");
}

TEST(DamagedInput, BadOptionValuesExitWithTwoNamingTheOption) {
    const struct {
        const char* arguments;
        const char* option;
    } cases[] = {
        {"--races -1", "--races"},
        {"--races two", "--races"},
        {"--races 0", "--races"},
        {"--races", "--races"},
        {"--frames -5", "--frames"},
        {"--frames ten", "--frames"},
        {"--frames 99999999999", "--frames"},
        {"--seed -1", "--seed"},
        {"--seed 0x10", "--seed"},
        {"--start-level -2", "--start-level"},
        {"--start-level 1.5", "--start-level"},
        {"--max-seconds -3", "--max-seconds"},
        {"--max-seconds soon", "--max-seconds"},
        {"--data-dir ''", "--data-dir"},
        {"--screenshot ''", "--screenshot"},
        {"--report -", "--report"},
        {"--lives 3", "--lives"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunGame(std::string("--headless ") + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        const std::vector<std::string> said = LinesWith(run.output, "tubeslide: ");
        ASSERT_EQ(said.size(), 1u) << run.output;
        EXPECT_NE(said[0].find(c.option), std::string::npos) << said[0];
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
    }
}

}  // namespace
