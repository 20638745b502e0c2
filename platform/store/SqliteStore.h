// KeyValueStore kept in one SQLite 3 file: the player's progress and preferences.
//
// Memory and disk
//   Open() reads every row into memory; every Get reads memory. Set/Delete change memory and
//   remember the key as changed. Save() writes all changes since the last successful Save
//   (upserts, deletes, and a DeleteAll as one "DELETE FROM kv") in ONE transaction, so the file
//   always holds the state of some Save, never half of one. Save() with nothing changed is a
//   no-op that returns true. The destructor does NOT save: destroying the store models the
//   process being killed, and unsaved changes are dropped (with a Debug log line counting them).
//   Call Save() at the points where progress must stick.
//
// Durability
//   journal_mode=WAL, synchronous=NORMAL. A commit is in the WAL file (the OS page cache) when
//   Save() returns, so killing the process right after loses nothing; a power cut can lose the
//   latest Saves but never corrupts the file. busy_timeout is 1 s, in case another process (a
//   second game instance, a backup tool) holds the write lock.
//
// Schema (PRAGMA user_version = 1)
//   CREATE TABLE kv (
//       key   TEXT PRIMARY KEY NOT NULL,
//       type  TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),
//       value NOT NULL    -- no declared type, so no affinity: the value is kept as bound
//   );
//   int    -> INTEGER (32-bit range)
//   float  -> REAL, the float widened to double (float -> double -> float is exact, so -0.0,
//             denormals and infinities read back bit for bit). SQLite cannot hold a NaN in a
//             REAL (it turns it into NULL), so a NaN is stored as INTEGER: its 32 bits
//             (std::bit_cast<uint32_t>), payload included.
//   string -> TEXT, byte for byte (bound with its length: embedded NULs survive).
//   Keys and values are always bound parameters of prepared statements, never SQL text.
//   A later schema bumps user_version and migrates from the versions it knows.
//
// One game per file
//   While open, the store holds an exclusive lock (flock) on "<file>.lock", so a second game on
//   the same data folder cannot overwrite the first one's progress with its own older copy. The
//   lock goes with the process, so a killed game leaves nothing stale behind. A store that finds
//   the lock taken runs memory-only and says so (InUseElsewhere()); the game refuses to start.
//
// Failure modes (never throws, never crashes; each case writes one log line)
//   - The file is not a readable database (garbage bytes, truncated, corrupt, tables but no
//     Velmora schema version, a kv table that cannot be used): every row of kv that can still be
//     read is salvaged, the file is moved aside to "<file>.unreadable-<N>" (N = 1, 2, ...: the
//     first N not already taken, so an earlier moved-aside file is never overwritten; its
//     -wal/-shm files move with it as "<file>.unreadable-<N>-wal"/"-shm") and a fresh store
//     starts in <file> with the salvaged values, saved at once. Warning, with the count kept.
//   - Another store (another running game) holds the file's lock: memory-only. Error.
//   - Rows whose value does not fit their type are skipped (the rest loads). Warning.
//   - The file was written by a newer schema version: it is left untouched (moving it aside
//     would lose the progress for the newer build) and the store runs memory-only. Error.
//   - The file cannot be opened even after moving aside, or its folder cannot be created, or
//     it cannot be opened for reasons that are not its content (a directory, permissions, a
//     lock held past the timeout, disk full, a read-only folder): memory-only, the file is not
//     touched, and the values it holds that can still be read are there for the session. Error.
//   - Memory-only: Save() returns false whenever there are unsaved changes.
//   - Save() fails (disk full, read-only, I/O error, lock): the transaction is rolled back, Save
//     returns false, and every change stays in memory and pending, so a later Save() retries
//     all of it.
//   A failed Save logs an Error once per cause: the game saves after every change, and the same
//   line for each would bury everything else. A Save that works again after failures says so.
//
// Not thread-safe: use one store from one thread. The Log must outlive the store.
#pragma once

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace vm {

class Log;

namespace detail {
struct SqliteConnection;  // the sqlite3 handle and its prepared statements (SqliteStore.cpp)

/// An exclusive flock held on an open file until destroyed; -1 holds nothing.
struct FileLock {
    int fd = -1;
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
};
}  // namespace detail

class SqliteStore final : public KeyValueStore {
public:
    /// Opens (or creates, with its parent folders) the store in `file`. Always returns a store;
    /// see the failure modes above. KeyValueStore::OpenFile calls this.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, Log& log);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    bool Save() override;

    /// False when the store fell back to memory only (nothing it holds reaches the disk).
    bool IsPersistent() const { return connection_ != nullptr; }
    /// True when another store, in this process or another, holds the file's lock.
    bool InUseElsewhere() const { return inUseElsewhere_; }
    /// Number of changes a Save() would write (changed keys, plus one for a pending DeleteAll).
    std::size_t PendingChanges() const { return dirty_.size() + (clear_all_ ? 1 : 0); }
    const std::filesystem::path& File() const { return file_; }

private:
    SqliteStore(std::filesystem::path file, Log& log);
    void Connect();
    bool Lock();
    void Changed(const std::string& key);
    bool WriteChanges(std::string& error);
    void SaveFailed(const std::string& cause, const std::string& what);

    std::filesystem::path file_;
    Log* log_;
    detail::FileLock lock_;  // declared before the connection: released after it closes
    bool inUseElsewhere_ = false;
    std::unique_ptr<detail::SqliteConnection> connection_;  // null: memory only
    std::string memoryOnly_;   // why the store is memory only, for the Save failure
    std::string saveFailure_;  // cause of the latest failed Save; empty once a Save worked
    StoreValues values_;
    std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last Save
    bool clear_all_ = false;                    // DeleteAll since the last Save
};

}  // namespace vm
