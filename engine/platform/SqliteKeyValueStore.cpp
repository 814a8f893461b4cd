/*
 * Answers reads from a map in memory and writes each change through to a SQLite table. Open checks
 * the file, moves a damaged one aside and connects once more, then loads the rows; without a
 * connection db stays null and the map alone serves the run. Store changes the map first and the
 * row second, and a key whose row was refused waits in pending for a later write or the
 * destructor. In a batch, batchKeys lists the uncommitted keys, so that a lost transaction can
 * return them to pending.
 */
#include "engine/platform/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace {
using StoredValue = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, StoredValue, std::less<>>;

// Why opening failed, and so what may be done with the file.
struct Problem {
    // Only Damaged lets Open move the file away and start a new one; Locked and Other leave it in
    // place and differ in the logged message.
    enum class Kind { Damaged, Locked, Other };
    Kind kind;
    std::string reason;
};

// CheckSchema compares the table with these columns spelled out as text. A column changed here
// must change there too, or the next run takes its own file for damaged and moves it aside.
constexpr const char* createTableSql =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value)";  // no declared type: no affinity, so each value keeps its own storage class

// Type and value are replaced together: a key that turns from int to string would otherwise keep
// the type 'int', and DecodeValue would reject the row at the next load.
constexpr const char* upsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

Problem FromSqlite(sqlite3* db, int rc, std::string_view doing) {
    Problem::Kind kind = Problem::Kind::Other;
    // The low byte is the primary code: the extended code 517 (a busy snapshot) gives 517 & 0xff =
    // 5, SQLITE_BUSY, and so counts as locked.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: kind = Problem::Kind::Locked; break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: kind = Problem::Kind::Damaged; break;
        default: break;
    }
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {kind, std::string(doing) + ": " + message};
}

// The view points into SQLite's buffer and ends with the row, so callers copy what they keep. The
// byte count preserves embedded zero bytes.
std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

std::optional<Problem> Exec(sqlite3* db, const char* sql, std::string_view doing) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return FromSqlite(db, rc, doing);
    return std::nullopt;
}

// Runs fixed SQL, handing each row to `row`.
template <typename OnRow>
std::optional<Problem> Query(sqlite3* db, const char* sql, std::string_view doing, OnRow row) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    // A failed prepare skips the loop and is reported below. With two rows the codes run OK, ROW,
    // ROW, DONE: each ROW is handed on and leads to another step, and only DONE counts as success.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_ROW) row(s.stmt);
    }
    if (rc != SQLITE_DONE) return FromSqlite(db, rc, doing);
    return std::nullopt;
}

std::optional<Problem> QuickCheck(sqlite3* db) {
    std::optional<std::string> verdict;
    std::optional<Problem> problem = Query(db, "PRAGMA quick_check", "cannot read it", [&](sqlite3_stmt* s) {
        if (!verdict) verdict = std::string(ColumnText(s, 0));
    });
    if (problem) return problem;
    if (verdict != "ok") return Problem{Problem::Kind::Damaged, "quick_check reports: " + verdict.value_or("nothing")};
    return std::nullopt;
}

// An empty database is ours to set up; anything else must carry our prefs table.
std::optional<Problem> CheckSchema(sqlite3* db, bool& fresh) {
    // The columns text decides whether the table fits; names only picks the message when it does
    // not. The pk number is 1 for the key column, and a column declared without a type leaves
    // nothing between its colons.
    std::string names;
    std::string columns;
    std::optional<Problem> problem =
        Query(db, "SELECT name, upper(type), pk FROM pragma_table_info('prefs') ORDER BY cid", "cannot read its schema",
              [&](sqlite3_stmt* s) {
                  names += std::string(ColumnText(s, 0)) + " ";
                  columns += std::string(ColumnText(s, 0)) + ":" + std::string(ColumnText(s, 1)) + ":" +
                             std::to_string(sqlite3_column_int(s, 2)) + " ";
              });
    if (problem) return problem;
    if (!columns.empty()) {
        if (columns == "key:TEXT:1 type:TEXT:0 value::0 ") return std::nullopt;
        if (names != "key type value ")
            return Problem{Problem::Kind::Damaged, "its prefs table has other columns than key, type, value"};
        // Right names, wrong types (an INTEGER key, a typed value column): every write would fail
        // or bend the values, run after run.
        return Problem{Problem::Kind::Damaged, "its prefs table has the columns key, type, value with other types (" +
                                                   columns.substr(0, columns.size() - 1) + ")"};
    }
    int objects = 0;
    problem = Query(db, "SELECT count(*) FROM sqlite_master", "cannot read its schema",
                    [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
    if (problem) return problem;
    if (objects > 0) return Problem{Problem::Kind::Damaged, "it holds other tables and no prefs table"};
    fresh = true;
    return std::nullopt;
}

// Checks come before the switch to WAL, which writes to the file: a foreign file is moved aside
// as it was found.
std::optional<Problem> OpenDatabase(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                                    sqlite3*& db) {
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return Problem{Problem::Kind::Other, "cannot create its folder: " + ec.message()};
    }
    // Side files are checked too because SQLite opens them by these names itself. += extends the
    // file name, where / would step into a folder.
    for (const char* side : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path target = file;
        target += side;
        if (auto refused = Paths::CheckRegularOrAbsent(target)) return Problem{Problem::Kind::Other, *refused};
    }
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return FromSqlite(db, rc, "cannot open it");
    // SQLite can open a write-protected file read-only and still report success; without this test
    // the trouble would surface only at a later write.
    if (sqlite3_db_readonly(db, "main") == 1) return Problem{Problem::Kind::Other, "the file is read-only"};
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));

    if (std::optional<Problem> problem = QuickCheck(db)) return problem;
    bool fresh = false;
    if (std::optional<Problem> problem = CheckSchema(db, fresh)) return problem;

    std::string mode;
    std::optional<Problem> problem = Query(db, "PRAGMA journal_mode=WAL", "cannot switch it to WAL mode",
                                           [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (problem) return problem;
    if (mode != "wal") return Problem{Problem::Kind::Other, "cannot switch it to WAL mode: it stays in " + mode};
    // In WAL mode, NORMAL syncs at checkpoints instead of at each commit: a power cut may lose the
    // latest commits but does not corrupt the database.
    if ((problem = Exec(db, "PRAGMA synchronous=NORMAL", "cannot set its sync mode"))) return problem;
    if (fresh && (problem = Exec(db, createTableSql, "cannot create the prefs table"))) return problem;
    return std::nullopt;
}

// Rows someone edited into a shape the store does not know give nothing.
std::optional<StoredValue> DecodeValue(sqlite3_stmt* row) {
    std::string_view type = ColumnText(row, 1);
    int storage = sqlite3_column_type(row, 2);
    if (type == "int" && storage == SQLITE_INTEGER) {
        std::int64_t value = sqlite3_column_int64(row, 2);
        // A number outside int is dropped, not wrapped: a cast would turn 2147483648 into a
        // negative value.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(value);
    }
    if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER))
        return static_cast<float>(sqlite3_column_double(row, 2));
    if (type == "float" && storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    if (type == "string" && storage == SQLITE_TEXT) return std::string(ColumnText(row, 2));
    return std::nullopt;
}

std::optional<Problem> LoadValues(sqlite3* db, const std::filesystem::path& file, ValueMap& values) {
    int skipped = 0;
    std::optional<Problem> problem =
        Query(db, "SELECT key, type, value FROM prefs", "cannot read its values", [&](sqlite3_stmt* row) {
            // A bad row is only counted, so the others still load. Its key is missing from the
            // map, and reads of it give their default.
            std::optional<StoredValue> value =
                sqlite3_column_type(row, 0) != SQLITE_NULL ? DecodeValue(row) : std::nullopt;
            if (value)
                values.insert_or_assign(std::string(ColumnText(row, 0)), std::move(*value));
            else
                ++skipped;
        });
    if (problem) return problem;
    if (skipped > 0)
        Log::Error("key-value store: skipped " + std::to_string(skipped) + " row(s) of " + file.string() +
                   " with an unknown type or a value that does not fit it; they stay in the file");
    return std::nullopt;
}

// Binds the row's type (?2) and value (?3). A NaN float is bound as a double and stored by
// SQLite as NULL, which DecodeValue reads back as NaN.
int BindValue(sqlite3_stmt* upsert, const StoredValue& value) {
    static constexpr const char* typeNames[] = {"int", "float", "string"};  // in the variant's order
    int rc = sqlite3_bind_text(upsert, 2, typeNames[value.index()], -1, SQLITE_STATIC);
    if (rc != SQLITE_OK) return rc;
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(upsert, 3, *i);
    // Widening to double is exact, so the cast back in DecodeValue restores the same float.
    if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
    const std::string& text = std::get<std::string>(value);
    // SQLITE_STATIC makes no copy: the string must stay unchanged until WriteRow has reset the
    // statement and cleared its bindings.
    return sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// On failure everything is closed again and no value is kept. The file is closed without a
// checkpoint so a damaged or locked file stays as it was found.
std::optional<Problem> Connect(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout, sqlite3*& db,
                               sqlite3_stmt*& upsert, ValueMap& values) {
    std::optional<Problem> problem = OpenDatabase(file, busyTimeout, db);
    if (!problem) {
        int rc = sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) problem = FromSqlite(db, rc, "cannot prepare writes");
    }
    if (!problem) problem = LoadValues(db, file, values);
    if (problem) {
        // Either pointer may be null here, which SQLite ignores. Both end as null because Open may
        // connect again through them, and Store takes a null db as memory only.
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db != nullptr) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
        values.clear();
    }
    return problem;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames `file` and its side files to `<file>.damaged-<UTC time>`, keeping the side suffixes so
// the set still opens with the sqlite3 tool. A side file left behind would be replayed into the
// fresh database, so failing to move one is a failure.
std::optional<std::string> MoveAside(const std::filesystem::path& file, std::filesystem::path& aside) {
    std::error_code ec;
    const std::string stamp = UtcStamp();
    // Files moved aside within the same second share a stamp, so the second tries the ending -1,
    // then -2, up to -99 before giving up.
    for (int attempt = 0;; ++attempt) {
        aside = file;
        aside += ".damaged-" + stamp + (attempt > 0 ? "-" + std::to_string(attempt) : "");
        if (!std::filesystem::exists(aside, ec)) break;
        if (attempt == 99) return "no free name for " + aside.string();
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) return "cannot rename it to " + aside.string() + ": " + ec.message();
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path from = file;
        from += side;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::path to = aside;
        to += side;
        std::filesystem::rename(from, to, ec);
        if (ec) return "moved it to " + aside.string() + " but cannot move " + from.string() + ": " + ec.message();
    }
    return std::nullopt;
}
}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file(std::move(file)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // A last try for values still waiting: the disk may have room again by the time the game ends.
    if (db != nullptr && !pending.empty()) {
        std::vector<std::string> written;
        for (auto p = pending.begin(); p != pending.end();) {
            // The first refusal ends the attempt; whatever is still pending then is lost with the
            // map.
            if (!WriteRow(*p)) break;
            written.push_back(*p);
            p = pending.erase(p);
        }
        LogRecovered(written);
    }
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
}

// Returns a store in each case, never null: a failure is logged and leaves db null. The pointer
// therefore does not tell a caller whether values will outlast the run.
std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& file,
                                                               std::chrono::milliseconds busyTimeout) {
    // Connect fills the store's own map through the StoredValue alias used by the helpers above,
    // so the two types must be identical.
    static_assert(std::is_same_v<Value, StoredValue>);
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(file));
    const std::string name = "key-value store: " + file.string();
    const std::string inMemory = "; keeping values in memory for this run";

    std::optional<Problem> problem = Connect(file, busyTimeout, store->db, store->upsert, store->values);
    if (problem && problem->kind == Problem::Kind::Damaged) {
        std::filesystem::path aside;
        if (std::optional<std::string> error = MoveAside(file, aside)) {
            Log::Error(name + " is damaged or not ours (" + problem->reason + ") and could not be moved aside (" +
                       *error + ")" + inMemory);
            return store;
        }
        Log::Error(name + " is damaged or not ours (" + problem->reason + "); moved it to " + aside.string() +
                   " and starting from defaults");
        // With the old file gone, this normally finds an empty database and creates the table. A
        // second failure is not retried, whatever its kind, and ends in the messages below.
        problem = Connect(file, busyTimeout, store->db, store->upsert, store->values);
    }
    if (!problem) return store;
    if (problem->kind == Problem::Kind::Locked)
        Log::Error(name + " is locked by another process (" + problem->reason + ")" + inMemory +
                   " and leaving the file as it is");
    else
        Log::Error(name + " cannot be used (" + problem->reason + ")" + inMemory);
    return store;
}

const KeyValueStore::Value* SqliteKeyValueStore::Find(std::string_view key) const {
    auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
}

void SqliteKeyValueStore::Store(std::string_view key, Value value) {
    // The map changes before the row because WriteRow looks the value up there by key, and because
    // reads must see it even if the file refuses it.
    auto it = values.find(key);
    if (it != values.end())
        it->second = std::move(value);
    else
        it = values.emplace(std::string(key), std::move(value)).first;
    if (db == nullptr) return;

    if (!WriteRow(it->first)) {
        // Only the key waits, and a retry looks up the current value: if a key goes 3, 5, 7 while
        // the disk is full, one later write saves 7.
        pending.insert(it->first);
        return;
    }
    pending.erase(it->first);
    if (pending.empty()) return;
    // The file takes writes again: what it refused before goes with this one.
    std::vector<std::string> written;
    for (auto p = pending.begin(); p != pending.end();) {
        if (!WriteRow(*p)) break;
        written.push_back(*p);
        p = pending.erase(p);
    }
    if (inTransaction)
        recovered.insert(recovered.end(), written.begin(), written.end());
    else
        LogRecovered(written);
}

// Needs an open db and a key present in the map, and tests neither: callers check db first and
// pass keys that Store has put there. True means SQLite took the row, which inside a batch is not
// yet a commit.
bool SqliteKeyValueStore::WriteRow(const std::string& key) {
    // The bound texts are the map's own strings and the statement is reset before they can change.
    const auto it = values.find(key);
    const std::string& savedKey = it->first;
    int rc = sqlite3_bind_text64(upsert, 1, savedKey.data(), savedKey.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = BindValue(upsert, it->second);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
    std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    // Done after failures too, since SQLite refuses new bindings on a stepped statement until it
    // is reset. Clearing then drops the pointers into the map.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    // Autocommit is off inside a transaction, so finding it on while inTransaction is set means
    // the transaction has ended.
    if (inTransaction && sqlite3_get_autocommit(db) != 0) {
        // SQLite rolled the batch back on its own (a full disk does that): everything it held
        // waits for a later write, and the rest of the batch goes one write at a time.
        inTransaction = false;
        pending.insert(batchKeys.begin(), batchKeys.end());
        batchKeys.clear();
        recovered.clear();
    }
    if (rc != SQLITE_DONE) {
        Log::Error("key-value store: cannot save \"" + savedKey + "\" to " + file.string() + " (" + error +
                   "); keeping it in memory and saving it with the next write that succeeds");
        return false;
    }
    if (inTransaction) batchKeys.push_back(savedKey);
    return true;
}

void SqliteKeyValueStore::LogRecovered(const std::vector<std::string>& keys) const {
    if (keys.empty()) return;
    std::string names;
    for (const std::string& key : keys) names += (names.empty() ? "\"" : ", \"") + key + "\"";
    Log::Info("key-value store: saved " + std::to_string(keys.size()) + " value(s) kept in memory after a failed write (" +
              names + ") to " + file.string());
}

void SqliteKeyValueStore::BeginBatch() {
    if (db == nullptr) return;
    // IMMEDIATE takes the write lock at once, so a lock held elsewhere shows up here, after the
    // busy timeout, and not midway through the batch. On failure inTransaction stays false and
    // each write commits by itself.
    if (const auto problem = Exec(db, "BEGIN IMMEDIATE", "beginning a batch of writes")) {
        Log::Error("key-value store: " + problem->reason + " on " + file.string() + "; writing one by one");
        return;
    }
    inTransaction = true;
}

void SqliteKeyValueStore::EndBatch() {
    // Covers a batch that never began and one that WriteRow found rolled back; neither has
    // anything to commit.
    if (!inTransaction) return;
    inTransaction = false;
    std::vector<std::string> written = std::move(batchKeys);
    // These keys had failed earlier and were retried within the batch. They are in written as
    // well, so a failed commit returns them to pending, and only a good one logs them.
    std::vector<std::string> saved = std::move(recovered);
    batchKeys.clear();
    recovered.clear();
    if (const auto problem = Exec(db, "COMMIT", "saving a batch of writes")) {
        // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
        // The result is ignored because SQLite may have ended it already.
        Exec(db, "ROLLBACK", "dropping a batch of writes");
        pending.insert(written.begin(), written.end());
        Log::Error("key-value store: " + problem->reason + " on " + file.string() +
                   "; keeping the batch in memory and saving it with the next write that succeeds");
        return;
    }
    LogRecovered(saved);
}
