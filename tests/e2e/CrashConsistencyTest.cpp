// The autoplaying game killed with SIGKILL at random moments and started again on the same data
// folder, thirty times: after every kill the store is a sound SQLite database, the current level
// never goes back, and the points bank holds every completed race's points exactly once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/PersistentKeys.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 30;
constexpr long long kColourPrice = 17500;  // points a new skin colour takes from the bank

// What the store says, read from a copy so the next start meets the files as the kill left them.
struct Stored {
    std::string integrity;
    int level = PersistentKeys::CurrentLevel.defaultValue;
    int points = PersistentKeys::CurrentSkinPoints.defaultValue;
    int colours = PersistentKeys::ColorSkinsUnlocked.defaultValue;
    // Every point ever banked: a colour's price leaves the bank but stays earned.
    long long Earned() const { return points + kColourPrice * (colours - 1); }
};

Stored ReadStore(const fs::path& dataDir, const fs::path& scratch) {
    Stored s;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const char* name : {"prefs.db", "prefs.db-wal"})
        if (fs::exists(dataDir / name)) fs::copy_file(dataDir / name, scratch / name);
    if (!fs::exists(scratch / "prefs.db")) {
        s.integrity = "ok";  // killed before the store was created: nothing to lose yet
        return s;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((scratch / "prefs.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return s;
    }
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
        while (sqlite3_step(check) == SQLITE_ROW) {
            if (!s.integrity.empty()) s.integrity += "; ";
            s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        }
    } else {
        s.integrity = std::string("cannot check: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    sqlite3_stmt* read = nullptr;
    // A kill before the first write leaves no table yet; the defaults hold then.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &read, nullptr) == SQLITE_OK) {
        while (sqlite3_step(read) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
            const int value = sqlite3_column_int(read, 1);
            if (key == PersistentKeys::CurrentLevel.name) s.level = value;
            if (key == PersistentKeys::CurrentSkinPoints.name) s.points = value;
            if (key == PersistentKeys::ColorSkinsUnlocked.name) s.colours = value;
        }
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    return s;
}

// The complete lines of a report file (a kill may cut the last one short).
std::vector<nlohmann::json> ReadReport(const fs::path& file) {
    std::vector<nlohmann::json> races;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        nlohmann::json line = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        if (!line.is_discarded()) races.push_back(std::move(line));
    }
    return races;
}

// Starts the game on `dataDir`, its report in `report` and its errors in `log`; the process id.
pid_t StartGame(const fs::path& dataDir, const fs::path& report, const fs::path& log, int seed) {
    std::vector<std::string> args = {TUBESLIDE_EXECUTABLE, "--headless", "--autoplay", "--races", "1000",
                                     "--seed", std::to_string(seed), "--data-dir", dataDir.string(),
                                     "--report", report.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CrashConsistency, KilledAtRandomMomentsTheStoreKeepsLevelAndPoints) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers too few races complete between 30 kills to check the bank; the
    // release run checks it.
    GTEST_SKIP() << "runs in the release build";
#endif
    const fs::path root = fs::temp_directory_path() / "tubeslide-e2e-crash";
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(root);

    // Mostly short lives, which land in start-up, loading and the middle of races; now and then a
    // longer one, so races complete and bank their points between kills.
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<double> shortLife(0.05, 1.5), longLife(1.5, 4.0);

    Stored before = ReadStore(data, root / "check");
    int racesCompleted = 0;
    for (int run = 0; run < kKills; ++run) {
        const double life = run % 3 == 2 ? longLife(rng) : shortLife(rng);
        const fs::path report = root / ("report-" + std::to_string(run) + ".jsonl");
        const fs::path log = root / ("stderr-" + std::to_string(run) + ".txt");
        SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(life) + " s");

        const pid_t pid = StartGame(data, report, log, run + 1);
        ASSERT_GT(pid, 0) << "cannot start " << TUBESLIDE_EXECUTABLE;
        std::this_thread::sleep_for(std::chrono::duration<double>(life));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended before the kill; its errors:\n" << Contents(log);

        const Stored after = ReadStore(data, root / "check");
        ASSERT_EQ(after.integrity, "ok");
        EXPECT_GE(after.level, before.level) << "the current level went back";
        EXPECT_GE(after.Earned(), before.Earned()) << "banked points were lost";

        // Each race this life reported plays the next level and banks exactly its own points.
        int level = before.level;
        long long earned = before.Earned();
        for (const nlohmann::json& race : ReadReport(report)) {
            SCOPED_TRACE(race.dump());
            EXPECT_EQ(race["level"].get<int>(), level);
            const long long reported = race["bank"].get<long long>() + kColourPrice * (race["colorsUnlocked"].get<int>() - 1);
            EXPECT_EQ(reported, earned + race["points"].get<long long>());
            EXPECT_GT(race["points"].get<int>(), 0) << "the robot paints in every race";
            level += 1;
            earned = reported;
            ++racesCompleted;
        }
        // The kill may come between a race's end and its report line, never between the level
        // advancing and its points reaching the bank.
        EXPECT_GE(after.level, level);
        EXPECT_LE(after.level, level + 1) << "more than one race completed without a report";
        if (after.level == level + 1)
            EXPECT_GT(after.Earned(), earned) << "a completed race left the bank without its points";
        else
            EXPECT_EQ(after.Earned(), earned) << "points appeared without a completed race";
        before = after;
    }
    std::printf("%d races completed across %d kills, level %d, %lld points earned\n", racesCompleted, kKills,
                before.level, before.Earned());
    EXPECT_GE(racesCompleted, 3) << "too few races completed between kills to check the bank";
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
