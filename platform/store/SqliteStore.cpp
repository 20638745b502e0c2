/*
 * Keeps the player's values in memory and writes the changed ones to a SQLite table when Save()
 * runs. Opening takes a lock file, checks the database and loads its rows; unreadable content is
 * salvaged where possible, moved aside and replaced by a fresh file. Getters and setters touch
 * only memory, and setters note the changed keys, which Save() turns into upserts and deletes
 * within one transaction. A null connection_ marks a store without a usable file: it still answers
 * reads and takes changes, but Save() reports failure once something is pending.
 */
#include "platform/store/SqliteStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cstring>
#include <cfloat>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vm {

namespace fs = std::filesystem;

namespace detail {

// Owns the database handle and the statements prepared on it, so dropping a half-built connection
// on an early return releases whatever was made so far. Copying is off because two owners would
// finalize the same statements.
struct SqliteConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* clear = nullptr;

    SqliteConnection() = default;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection() {
        // Statements go before the handle: sqlite3_close_v2 puts off the real close while any of
        // them is left. Finalizing or closing null does nothing, so a partly prepared connection
        // is fine here.
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase, clear}) sqlite3_finalize(s);
        sqlite3_close_v2(db);  // the last connection checkpoints the WAL into the file
    }
};

// A negative fd stands for a lock that is not held.
FileLock::~FileLock() {
    if (fd >= 0) ::close(fd);  // closing releases the flock
}

}  // namespace detail

namespace {

// Stored in the file as user_version. 0 is what SQLite reports for a database that has not set it,
// so store versions start at 1.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 1000;
constexpr int kMaxMovedAside = 10000;

// These words are stored in the type column. The CHECK in CreateSchemaSql, DecodeValue and
// WriteChanges must agree on them, and files already written depend on them.
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";

// The value column has no declared type on purpose of storage: SQLite then keeps the number's own
// kind, so the float 2.0 stays a REAL. With a numeric column it would turn into the integer 2,
// which DecodeValue takes for the bits of a float. The version is set in the same transaction as
// the table, so neither exists without the other.
const std::string& CreateSchemaSql() {
    static const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE kv ("
        " key TEXT PRIMARY KEY NOT NULL,"
        " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
        " value NOT NULL);"
        "PRAGMA user_version = " +
        std::to_string(kSchemaVersion) + ";COMMIT;";
    return sql;
}

enum class Problem {
    Unreadable,  // the file's content: move it aside and start fresh
    CannotOpen,  // anything else: leave the file alone, memory only
    Newer,       // written by a newer schema: leave it alone, memory only
};

// The problem decides what Connect does with the file; the text only goes into the log line.
struct Failure {
    Problem problem;
    std::string what;
};

// Filled by TryOpen. The connection is set only on success, but after a failure values and skipped
// may hold part of the rows, so a second attempt needs a new one.
struct Opened {
    std::unique_ptr<detail::SqliteConnection> connection;
    StoreValues values;
    std::vector<std::string> skipped;  // keys of rows whose value does not fit their type
    std::string journal_mode;
};

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// A failed open can leave no handle at all when memory runs out; the text then comes from the code
// alone.
std::string SqliteError(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (SQLite code " + std::to_string(rc) + ")";
}

// Extended codes carry the primary code in their low byte: 267, a kind of corruption, gives 267 &
// 0xff = 11, which is SQLITE_CORRUPT. Comparing the whole code would miss it.
bool IsContentError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Sorts an error by its code: damaged content leads to moving the file aside, while a busy, full
// or read-only disk leaves it where it is. Call it before anything else uses the handle, as the
// message is that of the latest call.
Failure Fail(sqlite3* db, int rc, const std::string& doing) {
    return {IsContentError(rc) ? Problem::Unreadable : Problem::CannotOpen,
            doing + ": " + SqliteError(db, rc)};
}

// For the statements kept as long as the connection; the flag tells SQLite that they will be
// reused many times.
int Prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement whose first row's first column is the answer.
int QueryFirst(sqlite3* db, const char* sql, std::int64_t* number, std::string* text) {
    // A query without rows counts as success and leaves the outputs as the caller set them, so
    // callers start them at a sensible value, such as 0 tables. Either output may be null when it
    // is not wanted.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (number) *number = sqlite3_column_int64(stmt, 0);
            if (text) {
                // Text first, then its byte count: fetching the text may convert the value, and
                // the count must be that of the converted form.
                const unsigned char* t = sqlite3_column_text(stmt, 0);
                *text = t ? std::string(reinterpret_cast<const char*>(t),
                                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)))
                          : std::string();
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Takes the length from SQLite rather than stopping at a zero byte, so strings with embedded zeros
// come back whole. A null column gives an empty string.
std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    if (!t) return {};
    return {reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

// The value of a row of kv, or nothing when it does not fit its type.
std::optional<StoreValues::Value> DecodeValue(sqlite3_stmt* stmt) {
    // Expects the columns key, type, value in that order, as the queries in LoadRows and Salvage
    // select them. The stored kind is checked before the value is read, because SQLite would
    // otherwise convert: the text "abc" would read as the integer 0.
    if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) return std::nullopt;
    const std::string type = ColumnString(stmt, 1);
    const int stored = sqlite3_column_type(stmt, 2);
    if (type == kInt) {
        if (stored != SQLITE_INTEGER) return std::nullopt;
        const std::int64_t v = sqlite3_column_int64(stmt, 2);
        // Checked in 64 bits before narrowing: 2147483648 is one above INT_MAX and is refused
        // instead of wrapping to a negative number.
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    if (type == kFloat) {
        if (stored == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(stmt, 2);
            // A finite double beyond the float range does not fit, but an infinity does and is
            // kept, hence the isfinite test.
            if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) return std::nullopt;
            return static_cast<float>(v);
        }
        // SQLite turns a NaN bound as a double into NULL, which the NOT NULL column refuses, so
        // WriteChanges stores its 32 bits as an integer. The bits 0x7fc00000 are stored as
        // 2143289344 and become the same NaN here.
        if (stored == SQLITE_INTEGER) {  // a NaN, as its bits
            const std::int64_t bits = sqlite3_column_int64(stmt, 2);
            if (bits < 0 || bits > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
            return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        }
        return std::nullopt;
    }
    if (type == kString) {
        if (stored != SQLITE_TEXT) return std::nullopt;
        return ColumnString(stmt, 2);
    }
    return std::nullopt;
}

// Reads every row of a store already known to have the schema version we read.
std::optional<Failure> LoadRows(sqlite3* db, Opened& out) {
    // quick_check answers with the single row "ok", or with rows of problems, the first of which
    // goes into the failure text. It runs before any row is taken, so values from a damaged file
    // do not load as if they were whole.
    std::string check;
    int rc = QueryFirst(db, "PRAGMA quick_check", nullptr, &check);
    if (rc != SQLITE_OK) return Fail(db, rc, "checking its integrity");
    if (check != "ok") return Failure{Problem::Unreadable, "integrity check failed: " + check};

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        // A plain SQL error here means that the table or one of its columns is missing. Fail would
        // class that as CannotOpen, yet it is the file's content that is wrong.
        if ((rc & 0xff) == SQLITE_ERROR) {
            return Failure{Problem::Unreadable, "its kv table cannot be used: " + SqliteError(db, rc)};
        }
        return Fail(db, rc, "reading its values");
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // A row that cannot be used is noted and passed over; one such row does not reject the
        // store.
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
            out.skipped.push_back("<key that is not text>");
            continue;
        }
        std::string key = ColumnString(select, 0);
        if (std::optional<StoreValues::Value> value = DecodeValue(select)) {
            out.values.Set(key, std::move(*value));
        } else {
            out.skipped.push_back(std::move(key));
        }
    }
    std::optional<Failure> failure;
    // The loop also ends on an error, so only SQLITE_DONE means that all rows were read. The
    // message is taken before the statement is finalized.
    if (rc != SQLITE_DONE) failure = Fail(db, rc, "reading its values");
    sqlite3_finalize(select);
    return failure;
}

// "file:PATH?immutable=1" with the path percent-encoded: a read that never writes, not even the
// WAL's shared memory.
std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (const char ch : file.string()) {
        // Unsigned, because isalnum must not get a negative value and the shift below needs the
        // plain byte.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            uri += ch;
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            // Two hex digits per byte: '?' is 0x3f and becomes "%3f". Left as it is, it would end
            // the path and start the URI's parameters.
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Reads every row of kv that can still be read from a file that failed its checks, for the
// fresh store that replaces it, or that cannot be opened for writing, for the session. It scans the table
// itself, never an index (a damaged index is a common reason for a failed check, and the rows are all still
// there), forwards and then backwards: a scan stops at a damaged table page, so one such page costs only its
// own rows. Read-only: the file is moved aside as it was found.
StoreValues Salvage(const fs::path& file) {
    StoreValues values;
    // Reads what it can and reports no errors: a failed open, prepare or step just adds nothing
    // more. With rows 1 to 100 and a bad page holding 40 to 50, the first pass gives 1 to 39 and
    // the second 100 down to 51. Rows met in both passes are set twice to the same value.
    auto read = [&values](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            for (const char* sql : {"SELECT key, type, value FROM kv NOT INDEXED ORDER BY rowid",
                                    "SELECT key, type, value FROM kv NOT INDEXED ORDER BY rowid DESC"}) {
                sqlite3_stmt* select = nullptr;
                if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK) {
                    while (sqlite3_step(select) == SQLITE_ROW) {
                        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
                        if (std::optional<StoreValues::Value> value = DecodeValue(select))
                            values.Set(ColumnString(select, 0), std::move(*value));
                    }
                }
                sqlite3_finalize(select);
            }
        }
        // Also needed after a failed open, which usually still hands back a handle.
        sqlite3_close_v2(db);
    };
    // The ordinary read comes first because it sees changes still in the WAL, which an immutable
    // read ignores.
    read(file.string(), SQLITE_OPEN_READONLY);
    // A WAL file read-only needs its shared-memory file, which a read-only folder cannot make;
    // read as immutable, the file itself still gives what its last checkpoint holds.
    if (values.Size() == 0) read(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return values;
}

// Opens `file` and loads it into `out`, or says why it cannot. Every check that can reject the
// file (garbage, corrupt, foreign, newer, unusable kv table) runs before the first write, so a
// moved-aside or newer file is left as it was found.
std::optional<Failure> TryOpen(const fs::path& file, Opened& out) {
    // Held locally until everything has worked, so each early return closes the database before
    // Connect salvages or moves the file.
    auto connection = std::make_unique<detail::SqliteConnection>();
    const std::string name = file.string();
    int rc =
        sqlite3_open_v2(name.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3* db = connection->db;
    if (rc != SQLITE_OK) return Fail(db, rc, "opening it");
    // Gives more exact codes for the log; this is why the code tests below mask with 0xff.
    sqlite3_extended_result_codes(db, 1);
    // Lets a call wait up to a second for another connection's lock before it fails as busy.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first read of the file: garbage is found here.
    std::int64_t version = 0;
    rc = QueryFirst(db, "PRAGMA user_version", &version, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "reading its schema version");
    // The version is judged before any table is read, as a newer schema may have a different
    // layout.
    if (version > kSchemaVersion) {
        return Failure{Problem::Newer, "schema version " + std::to_string(version) +
                                           ", this build reads up to " + std::to_string(kSchemaVersion)};
    }
    if (version < 0) return Failure{Problem::Unreadable, "unknown schema version " + std::to_string(version)};
    // Version 0 is either a file just created or some other program's database. Only one with no
    // tables or indexes is taken over; otherwise the schema would be added to foreign data.
    if (version == 0) {
        std::int64_t tables = 0;
        rc = QueryFirst(db, "SELECT count(*) FROM sqlite_master", &tables, nullptr);
        if (rc != SQLITE_OK) return Fail(db, rc, "reading its tables");
        if (tables > 0) {
            return Failure{Problem::Unreadable, "it holds " + std::to_string(tables) +
                                                    " tables or indexes but no store schema version"};
        }
    } else if (std::optional<Failure> failure = LoadRows(db, out)) {
        return failure;
    }
    // A later schema migrates here, in one transaction, from each version < kSchemaVersion.

    // From here on the file is ours: the first writes.
    rc = QueryFirst(db, "PRAGMA journal_mode = WAL", nullptr, &out.journal_mode);
    // An error stops the opening, but a refusal does not: SQLite then answers with the mode still
    // in use, which Connect compares with "wal".
    if (rc != SQLITE_OK) return Fail(db, rc, "switching it to WAL");
    // This setting belongs to the connection and not to the file, so it is made at each open.
    rc = Exec(db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) return Fail(db, rc, "setting synchronous = NORMAL");
    // Comes after the switch to WAL, which cannot be made inside a transaction, and before the
    // statements, which need the table to exist.
    if (version == 0) {
        rc = Exec(db, CreateSchemaSql().c_str());
        if (rc != SQLITE_OK) {
            Failure failure = Fail(db, rc, "creating the schema");
            // The script stops at its first failing statement and may leave its transaction open;
            // autocommit is off exactly then. The failure is built first, since a rollback would
            // replace the error message.
            if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
            return failure;
        }
    }

    detail::SqliteConnection& c = *connection;
    // Each statement goes straight into its slot in the connection, which then owns it even if a
    // later one fails. Replacing by primary key lets an upsert change a key's type along with its
    // value.
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"BEGIN IMMEDIATE", &c.begin},
        {"COMMIT", &c.commit},
        {"ROLLBACK", &c.rollback},
        {"INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", &c.upsert},
        {"DELETE FROM kv WHERE key = ?1", &c.erase},
        {"DELETE FROM kv", &c.clear},
    };
    for (const auto& [sql, stmt] : statements) {
        rc = Prepare(db, sql, stmt);
        if (rc == SQLITE_OK) continue;
        if ((rc & 0xff) == SQLITE_ERROR) {
            return Failure{Problem::Unreadable, "its kv table cannot be used: " + SqliteError(db, rc)};
        }
        return Fail(db, rc, "preparing its statements");
    }
    out.connection = std::move(connection);
    return std::nullopt;
}

// Anything at `p`, even a dangling link; a path we cannot inspect counts as taken.
bool Taken(const fs::path& p) {
    std::error_code ec;
    // When the path cannot be inspected the type is none, which differs from not_found.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Appends to the whole name and keeps the extension: "save.db" with "-wal" gives "save.db-wal",
// the name SQLite itself uses.
fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.native() + std::string(suffix));
}

// Renames `file` (and its -wal/-shm files) to the first free "<file>.unreadable-<N>".
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    for (int n = 1; n <= kMaxMovedAside; ++n) {
        const fs::path target = WithSuffix(file, ".unreadable-" + std::to_string(n));
        // All three names must be free, so that the moved database keeps its WAL beside it under a
        // matching name. With .unreadable-1 taken, the next try is .unreadable-2.
        if (Taken(target) || Taken(WithSuffix(target, "-wal")) || Taken(WithSuffix(target, "-shm"))) continue;
        std::error_code ec;
        // The main file goes first: if this fails, nothing has been moved and the caller can leave
        // all as it was.
        fs::rename(file, target, ec);
        if (ec) {
            error = "cannot rename it to " + Quoted(target) + ": " + ec.message();
            return std::nullopt;
        }
        // A -wal left beside the fresh file would be replayed into it: it must not stay.
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path side = WithSuffix(file, suffix);
            if (!Taken(side)) continue;
            fs::rename(side, WithSuffix(target, suffix), ec);
            // Losing the side file is accepted when it cannot be renamed. What counts is whether
            // it is gone, so the test below looks at the path and not at ec.
            if (ec) fs::remove(side, ec);
            if (Taken(side)) {
                error = "moved it to " + Quoted(target) + " but cannot move " + Quoted(side) + ": " +
                        ec.message();
                return std::nullopt;
            }
        }
        return target;
    }
    error = "every name up to .unreadable-" + std::to_string(kMaxMovedAside) + " is taken";
    return std::nullopt;
}

// Runs a statement that returns no rows, then readies it for the next run.
bool Run(sqlite3* db, sqlite3_stmt* stmt, const char* what, std::string& error) {
    // The error text is built before the reset, while it still describes this step. Clearing the
    // bindings matters because WriteChanges binds pointers to strings that SQLite does not copy;
    // none may stay behind in the statement.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = std::string(what) + ": " + SqliteError(db, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

// Forms the plural with a plain s: "1 change", "2 changes", "0 changes".
std::string Changes(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

bool Bound(sqlite3* db, int rc, std::string& error) {
    if (rc != SQLITE_OK) error = "binding a value: " + SqliteError(db, rc);
    return rc == SQLITE_OK;
}

}  // namespace

SqliteStore::SqliteStore(fs::path file, Log& log) : file_(std::move(file)), log_(&log) {}

SqliteStore::~SqliteStore() {
    // Only logs; dropping unsaved changes is what the interface promises.
    if (const std::size_t pending = PendingChanges(); pending > 0) {
        log_->Debug("store: closing " + Quoted(file_) + " with " + Changes(pending, "unsaved change") +
                    "; dropped, as the store does not save on close");
    }
}

// Returns a store whatever happens. Connect handles the expected failures itself by leaving
// connection_ null; an exception is turned into the same state here, with half-loaded values
// cleared.
std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, Log& log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file, log));
    try {
        store->Connect();
    } catch (const std::exception& e) {
        store->connection_.reset();
        store->values_.Clear();
        log.Error("store: cannot open " + Quoted(file) + " (" + e.what() +
                  "); keeping values in memory only");
    }
    return store;
}

// Returns false only when the lock is held elsewhere; other failures warn and let the store go on.
// The lock sits on a file of its own, so moving the database aside does not carry it away. A
// second store on the same file in this process is refused too, as flock works per open.
bool SqliteStore::Lock() {
    const fs::path lockFile = WithSuffix(file_, ".lock");
    const std::string name = lockFile.string();
    // O_CLOEXEC keeps the descriptor out of programs started with exec, which could otherwise hold
    // the lock after this process ends.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Without the lock file the game still runs: losing the guard is better than not saving.
        log_->Warning("store: cannot create " + Quoted(lockFile) + " (" + std::strerror(errno) +
                      "); going on without the guard against a second game on the same file");
        return true;
    }
    int rc;
    do {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
        // game to quit. A signal may interrupt the call, which is then tried again.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        // From here lock_ owns the descriptor, and the lock lasts until it is destroyed.
        lock_.fd = fd;
        return true;
    }
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return false;
    log_->Warning("store: cannot lock " + Quoted(lockFile) + " (" + std::strerror(error) +
                  "); going on without the guard against a second game on the same file");
    return true;
}

// Sets connection_ only when the file is ready for saving; each earlier return leaves it null,
// which is what Save() tests.
void SqliteStore::Connect() {
    const std::string memoryOnly = "; keeping values in memory only, nothing will be saved";
    // Set before anything can fail or throw, so that Save() has a reason to give. It is not used
    // once there is a connection.
    memoryOnly_ = Quoted(file_) + " could not be opened, so values are kept in memory only";
    // A bare file name has no folder to create. A folder that already exists is not an error.
    if (file_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            log_->Error("store: cannot create the folder of " + Quoted(file_) + " (" + ec.message() + ")" +
                        memoryOnly);
            return;
        }
    }
    // Must come before the file is touched: otherwise a second game could move aside a database
    // that the first one is using.
    if (!Lock()) {
        inUseElsewhere_ = true;
        memoryOnly_ = Quoted(file_) + " is in use by another running game, so values are kept in memory only";
        log_->Error("store: " + Quoted(file_) + " is in use by another running game (it holds " +
                    Quoted(WithSuffix(file_, ".lock")) + ")" + memoryOnly);
        return;
    }

    Opened opened;
    StoreValues salvaged;
    std::optional<Failure> failure = TryOpen(file_, opened);
    if (failure && failure->problem == Problem::Unreadable) {
        const std::string what =
            "store: " + Quoted(file_) + " is not a readable database (" + failure->what + ")";
        // Before the move, while file_ still names the damaged database.
        salvaged = Salvage(file_);
        std::string error;
        const std::optional<fs::path> moved = MoveAside(file_, error);
        if (!moved) {
            log_->Error(what + " and cannot be moved aside (" + error + "); left it" + memoryOnly);
            return;
        }
        // The failed attempt may have left rows and skipped keys behind, which must not mix with
        // those of the fresh file.
        opened = Opened{};
        if (const std::optional<Failure> again = TryOpen(file_, opened)) {
            log_->Error(what + "; moved it aside to " + Quoted(*moved) +
                        " but cannot start a fresh store there (" + again->what + ")" + memoryOnly);
            return;
        }
        log_->Warning(what + "; moved it aside to " + Quoted(*moved) + " and started a fresh store" +
                      (salvaged.Size() == 0 ? std::string(" (none of its values could be read)")
                                            : ", keeping the " + Changes(salvaged.Size(), "value") +
                                                  " that could still be read"));
        // The fresh store is open, so the failure branches below must not return.
        failure.reset();
    }
    if (failure && failure->problem == Problem::Newer) {
        log_->Error("store: " + Quoted(file_) + " was written by a newer version of the game (" +
                    failure->what + "); left it untouched" + memoryOnly);
        return;
    }
    if (failure) {
        // What the file holds may still be readable (a read-only folder, a full disk): the player
        // sees that progress for the session, and nothing is written to the file.
        values_ = Salvage(file_);
        log_->Error(
            "store: cannot open " + Quoted(file_) + " (" + failure->what + ")" +
            (values_.Size() > 0 ? "; read its " + Changes(values_.Size(), "value") + " without it" : "") +
            memoryOnly);
        return;
    }

    connection_ = std::move(opened.connection);
    values_ = std::move(opened.values);
    // Values are merged into the fresh store and marked as changed; setting them in values_ alone
    // would leave them out of the file.
    if (salvaged.Size() > 0) {
        // Written at once: the salvaged progress must not depend on the game's next save.
        for (const auto& [key, value] : salvaged.All()) {
            values_.Set(key, value);
            Changed(key);
        }
        // The result is not needed: a failure is logged by Save() and the keys stay dirty for the
        // next try.
        Save();
    }
    // Skipped rows stay in the file. Setting the same key later replaces its row, and DeleteAll
    // removes them with the rest.
    if (!opened.skipped.empty()) {
        log_->Warning("store: " + Quoted(file_) + ": skipped " + std::to_string(opened.skipped.size()) +
                      " rows whose value does not fit their type (first key \"" + opened.skipped.front() +
                      "\"); the other values loaded");
    }
    // The store works in another journal mode too, so this is only a warning.
    if (opened.journal_mode != "wal") {
        log_->Warning("store: " + Quoted(file_) + " runs in journal mode \"" + opened.journal_mode +
                      "\" because WAL is not available here");
    }
    log_->Debug("store: opened " + Quoted(file_) + " with " + std::to_string(values_.Size()) + " values");
}

int SqliteStore::GetInt(const std::string& key, int fallback) const { return values_.GetInt(key, fallback); }

float SqliteStore::GetFloat(const std::string& key, float fallback) const {
    return values_.GetFloat(key, fallback);
}

std::string SqliteStore::GetString(const std::string& key, const std::string& fallback) const {
    return values_.GetString(key, fallback);
}

// Notes the key and not the value: WriteChanges looks up what the key holds at save time, so
// setting 1 and then 2 before a save writes 2. A key no longer in values_ means a delete.
void SqliteStore::Changed(const std::string& key) { dirty_.insert(key); }

void SqliteStore::SetInt(const std::string& key, int value) {
    // Setting the value a key already holds marks nothing, so a Save() after it has no extra work.
    if (values_.Set(key, value)) Changed(key);
}

void SqliteStore::SetFloat(const std::string& key, float value) {
    if (values_.Set(key, value)) Changed(key);
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    if (values_.Set(key, value)) Changed(key);
}

bool SqliteStore::HasKey(const std::string& key) const { return values_.Has(key); }

void SqliteStore::DeleteKey(const std::string& key) {
    // A missing key needs no delete in the file, so it is not marked.
    if (values_.Erase(key)) Changed(key);
}

void SqliteStore::DeleteAll() {
    values_.Clear();
    // Emptying the table covers the changes noted so far; keys set after this are noted anew and
    // written after the clear. The flag is set even when memory is already empty, as the file may
    // hold skipped rows.
    dirty_.clear();
    clear_all_ = true;
}

// Needs a connection, which Save() checks. On failure it returns with the transaction possibly
// still open and leaves the rollback to Save(). It does not touch dirty_ or clear_all_, so a retry
// starts from the same changes.
bool SqliteStore::WriteChanges(std::string& error) {
    detail::SqliteConnection& c = *connection_;
    sqlite3* db = c.db;
    // BEGIN IMMEDIATE takes the write lock now, so another writer shows up here and not halfway
    // through the changes.
    if (!Run(db, c.begin, "starting the transaction", error)) return false;
    // The clear must precede the upserts: after DeleteAll and SetInt("coins", 5) the file should
    // end with that one row, and the other order would delete it.
    if (clear_all_ && !Run(db, c.clear, "deleting all values", error)) return false;
    for (const std::string& key : dirty_) {
        const auto it = values_.All().find(key);
        const auto keySize = static_cast<sqlite3_uint64>(key.size());
        if (it == values_.All().end()) {
            // SQLITE_STATIC makes SQLite use the key's own bytes without a copy. They stay valid
            // because dirty_ is not changed during the loop and Run clears the binding.
            if (!Bound(db, sqlite3_bind_text64(c.erase, 1, key.data(), keySize, SQLITE_STATIC, SQLITE_UTF8),
                       error) ||
                !Run(db, c.erase, "deleting a value", error)) {
                return false;
            }
            continue;
        }
        // rc carries the first binding error through the branches: each later bind runs only while
        // it is SQLITE_OK, and one check after them covers all three.
        int rc = sqlite3_bind_text64(c.upsert, 1, key.data(), keySize, SQLITE_STATIC, SQLITE_UTF8);
        const StoreValues::Value& value = it->second;
        if (const int* i = std::get_if<int>(&value)) {
            if (rc == SQLITE_OK)
                rc =
                    sqlite3_bind_text(c.upsert, 2, kInt.data(), static_cast<int>(kInt.size()), SQLITE_STATIC);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(c.upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            if (rc == SQLITE_OK) {
                rc = sqlite3_bind_text(c.upsert, 2, kFloat.data(), static_cast<int>(kFloat.size()),
                                       SQLITE_STATIC);
            }
            if (rc == SQLITE_OK) {
                // The bits are bound as 64-bit because a NaN with its sign set, such as
                // 0xffc00000, is 4290772992 and exceeds an int. Other floats widen to double
                // exactly, so they come back with the same bits.
                rc = std::isnan(*f) ? sqlite3_bind_int64(c.upsert, 3, std::bit_cast<std::uint32_t>(*f))
                                    : sqlite3_bind_double(c.upsert, 3, static_cast<double>(*f));
            }
        } else {
            const std::string& s = std::get<std::string>(value);
            if (rc == SQLITE_OK) {
                rc = sqlite3_bind_text(c.upsert, 2, kString.data(), static_cast<int>(kString.size()),
                                       SQLITE_STATIC);
            }
            if (rc == SQLITE_OK) {
                rc = sqlite3_bind_text64(c.upsert, 3, s.data(), static_cast<sqlite3_uint64>(s.size()),
                                         SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        if (!Bound(db, rc, error)) {
            // Run, which normally clears the bindings, is not reached on this path.
            sqlite3_clear_bindings(c.upsert);
            return false;
        }
        if (!Run(db, c.upsert, "writing a value", error)) return false;
    }
    return Run(db, c.commit, "committing", error);
}

void SqliteStore::SaveFailed(const std::string& cause, const std::string& what) {
    // Compares the cause and not the full text, which holds the number of changes: "3 changes not
    // saved" and then "4 changes not saved" for the same reason give one log line.
    if (cause == saveFailure_) return;  // already said; the game saves after every change
    saveFailure_ = cause;
    log_->Error(what + " (said once until it changes or a save works)");
}

bool SqliteStore::Save() {
    const std::size_t pending = PendingChanges();
    // Nothing to write is a success even without a connection.
    if (pending == 0) return true;
    const std::string changes = Changes(pending, "change");
    if (!connection_) {
        SaveFailed(memoryOnly_, "store: " + changes + " not saved: " + memoryOnly_);
        return false;
    }
    std::string error;
    bool ok = false;
    // An exception midway is treated like a failed statement, so the rollback below still happens.
    try {
        ok = WriteChanges(error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) {
        // Autocommit is off only while a transaction is open. None is when BEGIN itself failed or
        // SQLite has already rolled back, and a ROLLBACK would then be an error. Left open, the
        // transaction would make the next Save() fail at its BEGIN.
        if (!sqlite3_get_autocommit(connection_->db)) {
            // A separate string, so that a failing rollback does not overwrite the cause reported
            // below.
            std::string ignored;
            Run(connection_->db, connection_->rollback, "rolling back", ignored);
        }
        SaveFailed(error, "store: saving " + changes + " to " + Quoted(file_) + " failed (" + error +
                              "); kept in memory, the next Save() retries");
        return false;
    }
    // Only after the commit: clearing earlier would lose track of changes that a failed save must
    // retry.
    dirty_.clear();
    clear_all_ = false;
    if (!saveFailure_.empty()) {
        log_->Warning("store: saving to " + Quoted(file_) + " works again; every change is saved");
        // Emptied so that a later failure is logged again, even one with the same cause.
        saveFailure_.clear();
    }
    return true;
}

// Gives callers the SQLite store through the interface alone; the result is not null even when the
// file cannot be used.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const fs::path& file, Log& log) {
    return SqliteStore::Open(file, log);
}

}  // namespace vm
