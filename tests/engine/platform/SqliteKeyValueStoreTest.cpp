/*
 * Exercises the SQLite store against real files: what survives a reopen, what the rows look like
 * to other programs, and how it copes with damage, locks, a full disk and unusable paths. Most
 * tests open a store, disturb its file through a second connection or plain file calls, then close
 * it with reset() or a block's end and reopen to see what was really saved. LogCapture objects are
 * scoped to a phase, so their message counts cover just that phase. Damaged files are moved aside,
 * while locked or unusable ones are left alone and values live in memory.
 */
#include "engine/platform/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "tests/engine/platform/TempDir.h"
#include "tests/support/LogCapture.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Short, so the tests that meet a lock do not wait the game's two seconds.
constexpr std::chrono::milliseconds shortTimeout = 50ms;

// A file that does not exist reads as an empty string, which the damaged-file test relies on when
// there is no "-wal" file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A connection of the test's own, as the sqlite3 tool or another process would hold one.
class Connection {
public:
    explicit Connection(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
    }
    // Closing rolls back a transaction still open, so tests can release a lock just by letting the
    // connection go out of scope.
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
        // SQLite allocates the message, so the caller has to free it; on success it is still null
        // and freeing it does nothing.
        sqlite3_free(error);
    }

    // Each row as its columns joined by '|'.
    std::vector<std::string> Rows(const char* sql) {
        std::vector<std::string> rows;
        // The lambda captures nothing so that it converts to the plain function pointer SQLite
        // wants; the vector travels through the void pointer instead. Returning 0 asks for the
        // next row, anything else would abort the query.
        auto collect = [](void* out, int count, char** values, char**) {
            std::string row;
            for (int i = 0; i < count; ++i) row += (i > 0 ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
            static_cast<std::vector<std::string>*>(out)->push_back(row);
            return 0;
        };
        char* error = nullptr;
        if (sqlite3_exec(db, sql, collect, &rows, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
        sqlite3_free(error);
        return rows;
    }

private:
    sqlite3* db = nullptr;
};

// The whole name has to match, so a "-wal" file moved along with a database is not counted as a
// second copy.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    static const std::regex name(R"(prefs\.db\.damaged-\d{8}T\d{6}Z)");
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    return found;
}

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // Directory iteration has no set order, so two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

class SqliteKeyValueStoreTest : public testing::Test {
protected:
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
};

TEST_F(SqliteKeyValueStoreTest, ReadsLeaveNoRowInTheFile) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        store->GetInt("CurrentLevel", 1);
        store->GetFloat("SFXVolume", 1.0f);
        store->GetString("ActiveCustomizationItem", "none");
        store->HasKey("GDPR");
    }
    // The store has closed by now, and the count comes from the file itself, so a default written
    // back by a getter would show up as a row.
    EXPECT_EQ(Connection(file).Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
}

TEST_F(SqliteKeyValueStoreTest, ValuesSurviveReopen) {
    const struct { const char* key; int value; } ints[] = {
        {"zero", 0}, {"min", std::numeric_limits<int>::min()}, {"max", std::numeric_limits<int>::max()}};
    // These are values a careless round trip loses: 0.1 is inexact in binary, -0.0 equals 0.0, and
    // SQLite turns a bound NaN into NULL, which must not come back as the default 42.
    const struct { const char* key; float value; } floats[] = {
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()}};
    // Keys and values are std::string with explicit lengths where they hold a NUL byte; a C string
    // would end at "a" or "nul" and the test would prove nothing.
    const struct { std::string key; std::string value; } strings[] = {
        {"empty", ""},
        {"unicode", "h\xC3\xA9llo \xE2\x9C\x93"},
        {"nul", std::string("a\0b", 3)},
        {std::string("nul\0key", 7), "not the same key as \"nul\""},
        {"long", std::string(100000, 'x')},
        {"quote'); DROP TABLE prefs; --", "bound, never spliced into SQL"}};

    // Neither parent folder exists yet, so opening also has to create them.
    const fs::path nested = dir.path / "missing" / "folder" / "prefs.db";
    {
        auto store = SqliteKeyValueStore::Open(nested);
        ASSERT_TRUE(store->IsPersistent());
        for (const auto& c : ints) store->SetInt(c.key, c.value);
        for (const auto& c : floats) store->SetFloat(c.key, c.value);
        for (const auto& c : strings) store->SetString(c.key, c.value);
        store->SetInt("changed", 1);
        store->SetString("changed", "last write wins");
    }
    auto store = SqliteKeyValueStore::Open(nested);
    ASSERT_TRUE(store->IsPersistent());
    for (const auto& c : ints) EXPECT_EQ(store->GetInt(c.key, 42), c.value) << c.key;
    for (const auto& c : floats) {
        float read = store->GetFloat(c.key, 42.0f);
        // NaN is unequal even to itself, so it needs its own check; the sign bit is compared
        // because == cannot tell -0.0 from 0.0.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(read)) << c.key;
        else
            EXPECT_TRUE(read == c.value && std::signbit(read) == std::signbit(c.value)) << c.key << ": " << read;
    }
    for (const auto& c : strings) EXPECT_EQ(store->GetString(c.key, "absent"), c.value) << c.key;
    EXPECT_EQ(store->GetString("changed"), "last write wins");
    // The key was first an int; after the reopen it must have the type of its last write as well
    // as the value.
    EXPECT_EQ(store->GetInt("changed", -1), -1);
}

// What another process (or the game after a kill) finds in the file while a batch is open:
// none of its writes, then all of them once the outermost batch ends.
TEST_F(SqliteKeyValueStoreTest, ABatchReachesTheFileAllAtOnce) {
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("CurrentSkinPoints", 900);
    // A separate connection sees committed data only, whereas asking the store would show its own
    // unfinished batch.
    Connection other(file);
    const auto onDisk = [&] { return other.Rows("SELECT key, value FROM prefs ORDER BY key"); };
    {
        KeyValueStore::Batch batch(*store);
        store->SetInt("CurrentSkinPoints", 400);
        {
            KeyValueStore::Batch inner(*store);
            store->SetInt("ColorSkinsUnlocked", 2);
        }
        // The inner batch has ended, yet the file still holds just the 900 from before: only the
        // outer batch's end commits.
        EXPECT_EQ(onDisk(), std::vector<std::string>{"CurrentSkinPoints|900"});
        EXPECT_EQ(store->GetInt("CurrentSkinPoints"), 400);  // the game reads its own writes
    }
    EXPECT_EQ(onDisk(), (std::vector<std::string>{"ColorSkinsUnlocked|2", "CurrentSkinPoints|400"}));
}

TEST_F(SqliteKeyValueStoreTest, FileReadsPlainlyWithTheSqliteTool) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetInt("CurrentLevel", 7);
        store->SetFloat("MusicVolume", 0.5f);
        store->SetString("ActiveCustomizationItem", "hat");
    }
    Connection db(file);
    EXPECT_EQ(db.Rows("SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid"),
              (std::vector<std::string>{"key|1", "type|0", "value|0"}));
    // typeof() shows how SQLite really stored each value, next to the type name the store wrote.
    // 0.5 is exact in binary, so it prints without stray digits.
    EXPECT_EQ(db.Rows("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"ActiveCustomizationItem|string|text|hat", "CurrentLevel|int|integer|7",
                                        "MusicVolume|float|real|0.5"}));
    // WAL mode is recorded in the database file, so this fresh connection reports it without
    // having set it.
    EXPECT_EQ(db.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(SqliteKeyValueStoreTest, DamagedOrForeignFilesAreMovedAsideAndTheStoreStartsFresh) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"random bytes",
         [](const fs::path& f) {
             std::string bytes(8192, '\0');
             // A fixed seed gives the same bytes on every run, and unsigned arithmetic wraps by
             // definition. The shift keeps the top byte of each state.
             unsigned state = 12345;
             for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
             WriteBytes(f, bytes);
             // The cast makes a copy of the path, and += appends without a separator: "prefs.db"
             // becomes "prefs.db-wal", where / would name a child.
             WriteBytes(fs::path(f) += "-wal", "junk wal");
             WriteBytes(fs::path(f) += "-shm", "junk shm");
         }},
        {"truncated database",
         [](const fs::path& f) {
             {
                 auto store = SqliteKeyValueStore::Open(f);
                 // 200 values of 200 characters make at least 40,000 bytes, so half the file is
                 // missing well past its header. The block closes the store before the cut.
                 for (int i = 0; i < 200; ++i) store->SetString("k" + std::to_string(i), std::string(200, 'v'));
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"wrong freelist count, caught only by quick_check",
         [](const fs::path& f) {
             // The temporary store closes at the end of this statement, before the bytes are read
             // and patched.
             SqliteKeyValueStore::Open(f)->SetInt("k0", 1);
             std::string bytes = ReadBytes(f);
             bytes[39] = 3;  // the header's freelist page count, big-endian at offset 36
             WriteBytes(f, bytes);
         }},
        {"another program's database",
         [](const fs::path& f) {
             // A perfectly healthy database, but with no prefs table; it must be kept for its
             // owner rather than have a table added to it.
             Connection(f).Exec("CREATE TABLE scores (k TEXT, v INT); INSERT INTO scores VALUES ('k0', 1)");
         }},
        {"prefs table with other columns",
         [](const fs::path& f) {
             Connection(f).Exec("CREATE TABLE prefs (k0 TEXT, v BLOB); INSERT INTO prefs VALUES ('k0', 1)");
         }},
        {"prefs table with our names and other types",
         [](const fs::path& f) {
             // An INTEGER PRIMARY KEY column refuses text keys, so matching column names alone are
             // not enough to accept the table.
             Connection(f).Exec("CREATE TABLE prefs (key INTEGER PRIMARY KEY, type TEXT, value);"
                                " INSERT INTO prefs VALUES (7, 'int', 1)");
         }},
        {"prefs table with a typed value column",
         [](const fs::path& f) {
             // An INTEGER column would turn the text "12" into the number 12 on insert, so strings
             // would not come back as strings.
             Connection(f).Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT, value INTEGER);"
                                " INSERT INTO prefs VALUES ('k0', 'int', 1)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the count of moved files at one and stops names from clashing
        // between cases.
        TempDir caseDir;
        const fs::path f = caseDir.path / "prefs.db";
        c.make(f);
        // Both files are read before Open, which moves them; the copies are then compared byte for
        // byte.
        const std::string original = ReadBytes(f);
        const std::string originalWal = ReadBytes(fs::path(f) += "-wal");

        LogCapture log;
        auto store = SqliteKeyValueStore::Open(f, shortTimeout);

        const std::vector<fs::path> aside = DamagedCopies(caseDir.path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        // The write-ahead log has to move together with its database. Where there was none, both
        // sides read as empty.
        EXPECT_EQ(ReadBytes(fs::path(aside[0]) += "-wal"), originalWal);
        ASSERT_EQ(log.errors.size(), 1u);
        // The trailing space matters: "prefs.db" also begins the moved copy's name, so without it
        // the message could pass by naming that copy alone.
        EXPECT_NE(log.errors[0].find(f.string() + " "), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(aside[0].string()), std::string::npos) << log.errors[0];

        EXPECT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->HasKey("k0"));
        store->SetInt("CurrentLevel", 2);
        // Closed first, so that the value read next comes from the fresh file and not from memory.
        store.reset();
        EXPECT_EQ(SqliteKeyValueStore::Open(f)->GetInt("CurrentLevel"), 2);
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

TEST_F(SqliteKeyValueStoreTest, LockedFileIsLeftAsItIsAndValuesLiveInMemory) {
    SqliteKeyValueStore::Open(file)->SetInt("CurrentSkinPoints", 500);
    {
        Connection other(file);
        // In exclusive locking mode the lock outlives COMMIT and is held until the connection
        // closes, so the file is locked while no transaction is pending.
        other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");
        const std::string original = ReadBytes(file);
        // The listing catches side files or a moved copy, which comparing the database's bytes
        // would miss.
        const std::vector<std::string> files = FileNames(dir.path);

        LogCapture log;
        auto store = SqliteKeyValueStore::Open(file, shortTimeout);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("locked"), std::string::npos) << log.errors[0];
        EXPECT_FALSE(store->IsPersistent());

        store->SetInt("CurrentSkinPoints", 900);
        EXPECT_EQ(store->GetInt("CurrentSkinPoints"), 900);
        // Closing must not push the 900 into the file either, since this store never got hold of
        // it.
        store.reset();
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(ReadBytes(file), original);
        EXPECT_EQ(FileNames(dir.path), files);
    }
    LogCapture log;
    // With the lock gone the file opens normally and still has 500; the 900 lived only in the
    // store that fell back to memory.
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("CurrentSkinPoints"), 500);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(SqliteKeyValueStoreTest, FailedWriteIsLoggedAndKeptInMemory) {
    auto store = SqliteKeyValueStore::Open(file, shortTimeout);
    store->SetInt("CurrentLevel", 1);
    Connection other(file);
    // The store is already open, so this blocks its writes rather than its opening: the next one
    // waits out the short timeout and fails.
    other.Exec("BEGIN EXCLUSIVE");
    {
        LogCapture log;
        store->SetInt("CurrentLevel", 2);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("CurrentLevel"), std::string::npos) << log.errors[0];
        EXPECT_EQ(store->GetInt("CurrentLevel"), 2);
    }
    other.Exec("ROLLBACK");
    {
        LogCapture log;
        // The first write after the lock is freed carries the refused one along, and the single
        // info message names the key that had been waiting.
        store->SetInt("HighestLevelProgress", 3);
        EXPECT_TRUE(log.errors.empty());
        ASSERT_EQ(log.infos.size(), 1u);
        EXPECT_NE(log.infos[0].find("\"CurrentLevel\""), std::string::npos) << log.infos[0];
    }
    // Reading from a reopened store proves both values are in the file, since the old one would
    // answer from memory.
    store.reset();
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetInt("CurrentLevel"), 2);
    EXPECT_EQ(reopened->GetInt("HighestLevelProgress"), 3);
}

TEST_F(SqliteKeyValueStoreTest, ValuesStillWaitingAreSavedWhenTheStoreCloses) {
    auto store = SqliteKeyValueStore::Open(file, shortTimeout);
    store->SetInt("ColorSkinsUnlocked", 1);
    {
        // Destroyed at the end of this block with its transaction open, which frees the lock
        // before the store is closed below.
        Connection other(file);
        other.Exec("BEGIN EXCLUSIVE");
        LogCapture log;
        store->SetInt("ColorSkinsUnlocked", 2);
        EXPECT_EQ(log.errors.size(), 1u);
    }
    LogCapture log;
    // No further write comes to carry the waiting value along, so closing is the last chance to
    // save it.
    store.reset();
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_NE(log.infos[0].find("\"ColorSkinsUnlocked\""), std::string::npos) << log.infos[0];
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("ColorSkinsUnlocked"), 2);
}

// A purchase saved while another process holds the lock, then a race's save once it is free:
// the colour bought must reach the file with the bank, not only the keys of the later batch.
TEST_F(SqliteKeyValueStoreTest, ABatchThatFailedIsSavedWithTheNextBatch) {
    auto store = SqliteKeyValueStore::Open(file, shortTimeout);
    store->SetInt("CurrentSkinPoints", 17600);
    store->SetInt("ColorSkinsUnlocked", 1);
    {
        Connection other(file);
        other.Exec("BEGIN EXCLUSIVE");
        LogCapture log;
        // Declared last so that it ends first: the batch finishes while the other connection still
        // holds the lock and the log is still capturing.
        const KeyValueStore::Batch purchase(*store);
        store->SetInt("ColorSkinsUnlocked", 2);
        store->SetInt("CurrentSkinPoints", 100);
        EXPECT_FALSE(log.errors.empty());
    }
    {
        LogCapture log;
        const KeyValueStore::Batch race(*store);
        store->SetInt("CurrentLevel", 8);
        // This batch writes the points again but not the colour. Were the failed batch dropped,
        // the file would hold 900 points with the colour count still at 1.
        store->SetInt("CurrentSkinPoints", 900);
        EXPECT_TRUE(log.errors.empty());
    }
    store.reset();
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetInt("ColorSkinsUnlocked"), 2);
    EXPECT_EQ(reopened->GetInt("CurrentSkinPoints"), 900);
    EXPECT_EQ(reopened->GetInt("CurrentLevel"), 8);
}

// A full disk, made real for this process with the file size limit: the write fails, and once
// there is room again the next write takes the refused one with it.
TEST_F(SqliteKeyValueStoreTest, AWriteRefusedByAFullDiskIsSavedOnceThereIsRoom) {
    auto store = SqliteKeyValueStore::Open(file, shortTimeout);
    store->SetInt("CurrentLevel", 1);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which kills the process by default; ignored, it lets
    // the write return an error as a full disk would.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const std::string big(256 * 1024, 'c');
    {
        LogCapture log;
        rlimit full = saved;
        // Existing bytes can still be rewritten, but neither file can grow past the larger one's
        // present size. Only the soft limit is lowered, so it can be raised again without
        // privileges.
        full.rlim_cur = static_cast<rlim_t>(std::max(fs::file_size(file), fs::file_size(fs::path(file) += "-wal")));
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        store->SetString("ActiveCustomizationItem", big);
        // A small value written while the large one is waiting has to wait too; the info message
        // checked later names it.
        store->SetInt("ColorSkinsUnlocked", 3);
        // The limit covers the whole process, so it is lifted before the checks, whose own output
        // might go to a file.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_FALSE(log.errors.empty());
    }
    std::signal(SIGXFSZ, oldHandler);
    {
        LogCapture log;
        store->SetInt("CurrentLevel", 2);
        // The streamed part runs only when the check fails, so errors[0] is not read from an empty
        // list.
        EXPECT_TRUE(log.errors.empty()) << log.errors[0];
        ASSERT_EQ(log.infos.size(), 1u);
        EXPECT_NE(log.infos[0].find("\"ColorSkinsUnlocked\""), std::string::npos) << log.infos[0];
    }
    store.reset();
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetString("ActiveCustomizationItem"), big);
    EXPECT_EQ(reopened->GetInt("ColorSkinsUnlocked"), 3);
    EXPECT_EQ(reopened->GetInt("CurrentLevel"), 2);
}

TEST_F(SqliteKeyValueStoreTest, UnusablePathFallsBackToMemory) {
    WriteBytes(dir.path / "plain-file", "not a folder");
    fs::create_directories(dir.path / "a-folder");
    // The first path needs a folder where a regular file stands; the second is itself a folder and
    // cannot be opened as a database.
    const fs::path cases[] = {dir.path / "plain-file" / "prefs.db", dir.path / "a-folder"};
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path);
        LogCapture log;
        auto store = SqliteKeyValueStore::Open(path, shortTimeout);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(path.string()), std::string::npos) << log.errors[0];
        EXPECT_FALSE(store->IsPersistent());
        store->SetString("ActiveCustomizationItem", "cap");
        EXPECT_EQ(store->GetString("ActiveCustomizationItem"), "cap");
    }
    // Falling back must leave no trace: the obstacle keeps its content and nothing is moved aside
    // as damaged.
    EXPECT_EQ(ReadBytes(dir.path / "plain-file"), "not a folder");
    EXPECT_TRUE(fs::is_empty(dir.path / "a-folder"));
    EXPECT_TRUE(DamagedCopies(dir.path).empty());
}

TEST_F(SqliteKeyValueStoreTest, AFifoInTheFilesPlaceIsLeftAloneAndValuesLiveInMemory) {
    // The FIFO stands once in the database's place and once in its write-ahead log's, as both
    // paths have to be checked. Opening a FIFO to read can block until a writer turns up.
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
        SCOPED_TRACE(name);
        TempDir caseDir;
        const fs::path fifo = caseDir.path / name;
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        LogCapture log;
        auto store = SqliteKeyValueStore::Open(caseDir.path / "prefs.db", shortTimeout);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("FIFO"), std::string::npos) << log.errors[0];
        EXPECT_FALSE(store->IsPersistent());
        store->SetInt("CurrentLevel", 4);
        EXPECT_EQ(store->GetInt("CurrentLevel"), 4);
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_TRUE(DamagedCopies(caseDir.path).empty());
    }
}

TEST_F(SqliteKeyValueStoreTest, RowsEditedOutOfShapeAreSkippedAndKept) {
    SqliteKeyValueStore::Open(file)->SetInt("kept", 3);
    // Each row contradicts its type name: text under int, 4294967296 (2 to the 32nd), which is too
    // wide for a 32-bit int, and a blob under string.
    Connection(file).Exec(
        "INSERT INTO prefs VALUES ('text int', 'int', 'abc'), ('wide int', 'int', 4294967296),"
        " ('blob string', 'string', x'00ff')");
    LogCapture log;
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("skipped 3"), std::string::npos) << log.errors[0];
    EXPECT_EQ(store->GetInt("kept"), 3);
    for (const char* key : {"text int", "wide int", "blob string"}) EXPECT_FALSE(store->HasKey(key)) << key;
    store.reset();
    // One good row and the three skipped ones make 4: closing the store must not delete what it
    // could not read.
    EXPECT_EQ(Connection(file).Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"4"});
}
}  // namespace
