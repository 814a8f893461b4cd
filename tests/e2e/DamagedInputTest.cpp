// The executable meets damaged files and bad values: it says what is wrong in one line, keeps
// what was saved, and either plays on or exits with the documented code.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/SqliteKeyValueStore.h"
#include "support/RunCommand.h"
#include "tests/engine/platform/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Confronts the executable with broken files, held locks, unusable places and bad options, then
// checks its exit code, its messages and the files it leaves. RunGame merges standard output and
// standard error into one text; Lines and LinesWith cut it up, so a test can demand exactly one
// line about a fault, while report lines are told apart by their opening brace. The expected codes
// are 0 when the race is played, 1 when a place or data folder cannot be used and 2 for a bad
// option. Faults are laid in a TempDir before the game starts, and the files are read again after
// it has ended.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline adds no empty entry, which the checks for exactly one line rely on: "a\n"
    // gives one line, while "a\n\nb" gives three with an empty one in the middle.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Plain substring search, counting lines and not hits. The needle "prefs.db" also matches the name
// of a damaged copy, so a line naming both the file and its copy still counts once.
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

// Adds no options of its own, so callers pass --headless and the data folder themselves. The
// arguments go through the shell, which is how a quoted '' reaches the game as an empty value.
Outcome RunGame(const std::string& arguments) {
    const std::string command = std::string(TUBESLIDE_EXECUTABLE) + " " + arguments + " 2>&1";
    Outcome outcome;
    const CommandResult result = RunCommand(command);
    outcome.output = result.output;
    outcome.exitCode = result.exitCode;
    // Adds 1 for a line that opens with a brace, without parsing it.
    for (const std::string& line : Lines(outcome.output)) outcome.races += !line.empty() && line.front() == '{';
    return outcome;
}

// More options can be appended to the result. The full-disk test relies on this: its later
// --report takes the place of the "-" given here.
std::string OneRace(const fs::path& dataDir) {
    return "--headless --autoplay --races 1 --seed 3 --report - --data-dir " + dataDir.string();
}

// Binary, for comparing files byte for byte. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed when the
// statement ends, before a game can open the file.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The pattern must match the whole name, so prefs.db itself and its side files are left out. After
// "damaged-" come eight digits, T, six digits and Z, then optionally a dash and a number.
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
    // 150 values of 300 bytes make 45000 bytes before keys and overhead, so cutting the file to a
    // third takes away stored pages, not just slack at the end.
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
             // A generator with a fixed start, so the bytes are the same in every run. Unsigned
             // arithmetic wraps, and the top byte of the state is kept: the first step leaves
             // 131874305, which gives 7, so the file does not even begin like an SQLite database.
             for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
             WriteBytes(f, bytes);
         }},
        {"truncated",
         [](const fs::path& f) {
             SavedProgress(f);
             // The start of the file survives, so unlike the random bytes this still looks like a
             // database until its missing pages are noticed.
             fs::resize_file(f, fs::file_size(f) / 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, or the second would also find the copy set aside in the
        // first.
        TempDir dir;
        const fs::path prefs = dir.path / "prefs.db";
        c.make(prefs);
        // Taken before the run, since the game moves this file away and puts a new store under the
        // same name.
        const std::string original = ReadBytes(prefs);

        const Outcome run = RunGame(OneRace(dir.path));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.races, 1) << run.output;

        const std::vector<fs::path> aside = DamagedCopies(dir.path);
        ASSERT_EQ(aside.size(), 1u) << run.output;
        EXPECT_EQ(ReadBytes(aside[0]), original) << "the damaged file is kept as it was found";
        // One line has to tell the whole story: that the file is damaged and the full path of the
        // copy.
        const std::vector<std::string> said = LinesWith(run.output, "prefs.db");
        ASSERT_EQ(said.size(), 1u) << run.output;
        EXPECT_NE(said[0].find("damaged"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(aside[0].string()), std::string::npos) << said[0];

        // The fresh store is on disk and holds the race just played: the tutorial is done.
        EXPECT_EQ(SqliteKeyValueStore::Open(prefs)->GetInt("CurrentLevel"), 1);
    }
}

// The lock is held by a second connection in this process, and the game meets it from another. A
// locked file is not a damaged one, so no copy may appear and no byte may change.
TEST(DamagedInput, ALockedPrefsDatabaseIsLeftAloneAndTheGamePlaysFromMemory) {
    TempDir dir;
    const fs::path prefs = dir.path / "prefs.db";
    SavedProgress(prefs);
    // Read before the lock is taken: closing any descriptor of the file drops this process's locks.
    const std::string original = ReadBytes(prefs);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &other), SQLITE_OK);
    // The exclusive locking mode keeps the lock past the COMMIT, until the connection closes. The
    // empty transaction is there because the mode by itself locks nothing until the database is
    // next used.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK);

    const Outcome run = RunGame(OneRace(dir.path));
    // Has to come before the store is opened again below, which would otherwise meet this lock
    // itself.
    sqlite3_close(other);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.races, 1) << run.output;
    const std::vector<std::string> said = LinesWith(run.output, "prefs.db");
    ASSERT_EQ(said.size(), 1u) << run.output;
    EXPECT_NE(said[0].find("locked"), std::string::npos) << said[0];
    EXPECT_TRUE(DamagedCopies(dir.path).empty());
    EXPECT_EQ(ReadBytes(prefs), original);
    // Still 5, so the race played from memory did not reach the file.
    EXPECT_EQ(SqliteKeyValueStore::Open(prefs)->GetInt("CurrentLevel"), 5) << "the saved level is still there";
}

TEST(DamagedInput, UnwritablePlacesExitWithOneAndSaySo) {
    TempDir dir;
    // A path that leads through a plain file fails for any user, even one whom folder permissions
    // do not stop.
    const fs::path plainFile = dir.path / "plain-file";
    WriteBytes(plainFile, "not a folder");
    // A usable data folder for the screenshot cases, so that the screenshot is the one thing that
    // can fail.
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
    // Neither taking the file for a data folder nor writing a screenshot below it may replace its
    // content.
    EXPECT_EQ(ReadBytes(plainFile), "not a folder");
}

// The cases cover values that are out of range, not plain numbers, empty or absent, options that
// need --autoplay given without it, pairs that exclude each other, and an unknown option. In a
// pair, the message has to name the option listed beside it.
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
        {"--max-seconds inf", "--max-seconds"},
        {"--max-seconds nan", "--max-seconds"},
        {"--max-seconds 1e999", "--max-seconds"},
        {"--content-dir ''", "--content-dir"},
        {"--autoplay --autoplay-wait -1", "--autoplay-wait"},
        {"--autoplay --autoplay-wait inf", "--autoplay-wait"},
        {"--autoplay --autoplay-wait later", "--autoplay-wait"},
        {"--autoplay-wait 5", "--autoplay-wait"},
        {"--data-dir ''", "--data-dir"},
        {"--screenshot ''", "--screenshot"},
        {"--report -", "--report"},
        {"--lives 3", "--lives"},
        {"--lab --autoplay", "--lab"},
        {"--start-level 4 --lab", "--lab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // --headless comes first, so a bad value accepted by mistake would not open a window.
        const Outcome run = RunGame(std::string("--headless ") + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // One line that names the option and points at the help, not the whole usage.
        const std::vector<std::string> said = Lines(run.output);
        ASSERT_EQ(said.size(), 1u) << run.output;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(said[0].rfind("tubeslide: ", 0), 0u) << said[0];
        EXPECT_NE(said[0].find(c.option), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("try --help"), std::string::npos) << said[0];
    }
}

// A report or log asked for and lost makes the run fail, in one line, however it is lost.
TEST(DamagedInput, AReportOrLogThatCannotBeWrittenExitsWithOne) {
    TempDir dir;
    // Already holds "--report -"; the cases add to it or redirect it.
    const std::string game = std::string(TUBESLIDE_EXECUTABLE) + " " + OneRace(dir.path);
    const std::string err = (dir.path / "err").string();
    // Opening /dev/full succeeds and writing to it fails, so the loss shows up only on a write or
    // flush. In the help case 2>&1 stands before >/dev/full, which keeps standard error on the
    // captured output. The pipe case needs bash for PIPESTATUS, whose first entry is the game's
    // code and not that of true; a game killed by the broken pipe would show 141 there instead of
    // 1.
    const struct {
        const char* name;
        std::string command;  // prints the game's exit code as "exit=N"
        const char* message;
    } cases[] = {
        {"report on a full disk", game + " --report /dev/full 2>&1; echo exit=$?", "cannot write the report /dev/full"},
        {"race log on a full disk", game + " --race-log /dev/full 2>&1; echo exit=$?",
         "cannot write the race log /dev/full"},
        {"help on a full disk", std::string(TUBESLIDE_EXECUTABLE) + " --help 2>&1 >/dev/full; echo exit=$?",
         "cannot write the usage"},
        // The reader of the pipe is gone before the first line; stderr is kept apart to be read.
        {"report into a closed pipe", "bash -c '" + game + " 2>" + err + " | true; echo exit=${PIPESTATUS[0]}'; cat " + err,
         "cannot write the report to standard output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = RunCommand(c.command).output;
        EXPECT_EQ(LinesWith(output, "exit=1").size(), 1u) << output;
        EXPECT_EQ(LinesWith(output, c.message).size(), 1u) << output;
    }
}

// flock belongs to an open descriptor, so holding one here is the same to the game as another
// running copy. It has to stay open until RunGame returns.
TEST(DamagedInput, ASecondCopyOnTheSameDataFolderSaysSoAndExitsWithOne) {
    TempDir dir;
    const fs::path lockFile = dir.path / "tubeslide.lock";
    {
        const int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held, 0);
        // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test.
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        const Outcome second = RunGame(OneRace(dir.path));
        ::close(held);
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_EQ(second.races, 0) << second.output;
        // With standard error merged in, a single line also means that no report line was printed.
        ASSERT_EQ(Lines(second.output).size(), 1u) << second.output;
        EXPECT_NE(second.output.find("another copy"), std::string::npos) << second.output;
        EXPECT_NE(second.output.find(dir.path.string()), std::string::npos) << second.output;
        EXPECT_FALSE(fs::exists(dir.path / "prefs.db")) << "the second copy touched nothing";
    }
    // What a crashed game leaves behind: the file, with nobody holding it. It never blocks.
    ASSERT_TRUE(fs::exists(lockFile));
    // The same folder and the same lock file, now unlocked because the descriptor was closed: the
    // race is played, so it is the lock that counts and not the file.
    const Outcome after = RunGame(OneRace(dir.path));
    EXPECT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(after.races, 1) << after.output;
}

// Opening a FIFO for writing normally waits for a reader, and none ever comes here, so a game that
// opened it that way would hang and this test with it.
TEST(DamagedInput, AFifoInPlaceOfTheAnalyticsLogGetsOneLineAndTheRaceIsPlayed) {
    TempDir dir;
    const fs::path fifo = dir.path / "analytics.jsonl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Outcome run = RunGame(OneRace(dir.path));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.races, 1) << run.output;
    EXPECT_EQ(LinesWith(run.output, fifo.string()).size(), 1u) << run.output;
    // The FIFO may be neither removed nor replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Creates the target folder, whose parent must exist. Tests damage this copy, so the content other
// tests read stays as it is.
void CopyContent(const fs::path& to) {
    fs::copy(fs::path(TUBESLIDE_CONTENT_DIR), to, fs::copy_options::recursive);
}

// A player's copy of the content with a fault in every kind of file: each gets its message, the
// tutorial is built from the nearest description that works, and the race is played.
TEST(DamagedInput, DamagedContentGetsMessagesAndTheRaceIsStillPlayed) {
    TempDir dir;
    const fs::path content = dir.path / "content";
    CopyContent(content);
    // Ends inside the array, so it is a syntax error and the level has no description to build
    // from.
    WriteBytes(content / "LevelData" / "Level_Tutorial.json", "{\"Segments\": [");
    // Valid JSON grammar, but 1e400 is beyond a double, whose largest value is about 1.8e308.
    WriteBytes(content / "Settings.json", "{\"privacyPolicyUrl\": 1e400}");
    // Unlike Overflow.json below, these numbers all fit a double, so the parser accepts the file
    // and the fault lies in the sizes themselves.
    WriteBytes(content / "Segments" / "Huge.json",
               R"({"lanes": "four", "tube": {"radius": 1e6, "arcAngle": 180}, "rails": [{"points": [[0,0,0],[1e7,-1,0]]}]})");
    WriteBytes(content / "Segments" / "Overflow.json", R"({"lanes": "four", "rails": [{"points": [[0,0,0],[1e999,0,0]]}]})");

    const Outcome run = RunGame(OneRace(dir.path / "data") + " --content-dir " + content.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.races, 1) << run.output;
    for (const char* file : {"Level_Tutorial.json", "Huge.json", "Overflow.json"})
        EXPECT_GE(LinesWith(run.output, file).size(), 1u) << file << "\n" << run.output;
    // The same line must name the description that failed and the one used in its place.
    const std::vector<std::string> standIn = LinesWith(run.output, "building LevelData/Level_1 instead");
    ASSERT_EQ(standIn.size(), 1u) << run.output;
    EXPECT_NE(standIn[0].find("LevelData/Level_Tutorial"), std::string::npos) << standIn[0];
    // The report names the description the track was built from: the stand-in.
    for (const std::string& line : Lines(run.output)) {
        if (line.empty() || line.front() != '{') continue;
        EXPECT_NE(line.find(R"("description":"LevelData/Level_1")"), std::string::npos) << line;
    }

    // A content folder that does not exist counts as a bad option, code 2, whereas a data folder
    // that cannot be created gives 1.
    const Outcome none = RunGame("--headless --frames 1 --content-dir " + (dir.path / "nowhere").string());
    EXPECT_EQ(none.exitCode, 2) << none.output;
    EXPECT_EQ(Lines(none.output).size(), 1u) << none.output;
}

// The game as a user installs it: the executable finds the content laid out beside it.
TEST(DamagedInput, AnInstalledGameFindsItsOwnContent) {
    TempDir prefix;
    // Installs from the existing build folder into the temporary prefix, so the project must have
    // been built before this test runs.
    const std::string install = std::string(TUBESLIDE_CMAKE) + " --install " + TUBESLIDE_BUILD_DIR + " --prefix " +
                                prefix.path.string() + " >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    const fs::path game = prefix.path / "bin" / "tubeslide";
    const fs::path installedTutorial = prefix.path / "share" / "tubeslide" / "content" / "LevelData" / "Level_Tutorial.json";
    ASSERT_TRUE(fs::exists(game));
    ASSERT_TRUE(fs::exists(installedTutorial));
    // Two steps up from the tutorial file, past LevelData, is the content folder itself.
    EXPECT_TRUE(fs::exists(installedTutorial.parent_path().parent_path() / "PrivacyPolicy.html"))
        << "the consent panel's policy is installed with the content";

    // Does the work of RunGame with the installed executable. It passes no --content-dir, so the
    // game has to find the content from its own place.
    auto race = [&](const fs::path& data) {
        Outcome outcome;
        const CommandResult result = RunCommand(game.string() + " " + OneRace(data) + " 2>&1");
        outcome.output = result.output;
        outcome.exitCode = result.exitCode;
        for (const std::string& line : Lines(outcome.output)) outcome.races += !line.empty() && line.front() == '{';
        return outcome;
    };
    const Outcome run = race(prefix.path / "data");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.races, 1) << run.output;

    // It reads the installed files, not the source tree's: a fault there is named there.
    WriteBytes(installedTutorial, "not json");
    // A second, empty data folder starts at the tutorial again; in the first one that level is
    // already done, and the damaged file might not be needed.
    const Outcome damaged = race(prefix.path / "data2");
    EXPECT_EQ(damaged.exitCode, 0) << damaged.output;
    EXPECT_EQ(damaged.races, 1) << damaged.output;
    // The full installed path is searched for, so a message about a file of the same name
    // elsewhere would not count.
    EXPECT_EQ(LinesWith(damaged.output, installedTutorial.string()).size(), 1u) << damaged.output;
}

}  // namespace
