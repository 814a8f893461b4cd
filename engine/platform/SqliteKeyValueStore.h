#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The key-value store on disk, one SQLite file (the game uses Paths::DataDir() / "prefs.db").
//
// Decisions:
// - Schema, readable with the sqlite3 tool:
//     prefs(key TEXT PRIMARY KEY, type TEXT 'int' | 'float' | 'string', value)
//   `value` has no declared type, so ints are stored as INTEGER, floats as REAL and strings as
//   TEXT. SQLite stores a NaN as NULL, so a 'float' row with a NULL value reads back as NaN.
//   Other tables next to `prefs` are left alone.
// - WAL mode with synchronous NORMAL, and every write is one autocommit upsert: a crash of the
//   game never loses an earlier write (a power cut may lose the last few, never corrupt the file).
//   The writes of a Batch are one transaction instead; one that cannot begin or commit is logged
//   and its values wait, as for a failed write.
// - The whole table is loaded at open and kept in memory: reads never touch the disk. Writes go
//   through one prepared statement with bound parameters, kept for the store's life.
// - Open never fails: it always returns a working store. What it does with a bad file:
//   * damaged or foreign (not a database, corrupt, a `prefs` table with other columns or with
//     the right names and other types, other tables but no `prefs`, `PRAGMA quick_check` not
//     ok): the file and its -wal, -shm and -journal side files are renamed to `prefs.db.damaged-<UTC time>` (+ the side suffix;
//     `-1`, `-2`... after the time if that name is taken), one error line names both paths,
//     and a fresh empty file is started;
//   * locked by another process (still busy after the busy timeout), read-only or unopenable
//     for any other reason: one error line, and the store keeps values in memory for the run
//     without touching the file, so nothing saved before is lost.
//   Only clear evidence of damage moves a file aside; an unknown error never does.
// - A write that fails (disk full, locked since open) logs one error line; the value stays in
//   memory and waits. Every later write that succeeds takes the waiting values with it (in the
//   same transaction inside a batch), and one info line names them once they are in the file:
//   a purchase made while the disk was full is not lost once the disk has room. Closing the
//   store tries the waiting values once more. A write that
//   meets a lock waits up to the busy timeout first, so a lock held by another process costs a
//   hitch per write.
// - Main thread only, like the rest of the store.
// - Rows a person edited into a shape the store cannot read (unknown type, an int outside 32
//   bits, a string that is not text) are skipped with one error line and left in the file.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    static constexpr std::chrono::milliseconds defaultBusyTimeout{2000};

    // Opens or creates `file`, creating its folder when missing.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file,
                                                     std::chrono::milliseconds busyTimeout = defaultBusyTimeout);

    ~SqliteKeyValueStore() override;

    // False when the file could not be opened and values live in memory for this run.
    bool IsPersistent() const { return db != nullptr; }
    const std::filesystem::path& File() const { return file; }

protected:
    const Value* Find(std::string_view key) const override;
    void Store(std::string_view key, Value value) override;
    void BeginBatch() override;
    void EndBatch() override;

private:
    explicit SqliteKeyValueStore(std::filesystem::path file);

    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool inTransaction = false;
    std::map<std::string, Value, std::less<>> values;
    // Keys whose latest value the file does not hold yet: a write or a batch that failed.
    std::set<std::string, std::less<>> pending;
    // Keys written in the open batch, and those of them that had been pending.
    std::vector<std::string> batchKeys;
    std::vector<std::string> recovered;

    // Upserts the key's current value; false (logged) when the file refused it.
    bool WriteRow(const std::string& key);
    void LogRecovered(const std::vector<std::string>& keys) const;
};
