// The SQLite store under I/O faults: a test VFS over the system's makes the Nth write, sync or
// open fail (as SQLite's own tests do), or the disk full, or the data folder read-only, and the
// store must keep a failed save's changes pending, land them with a later save, and never leave
// the file unreadable. Then the same faults at the start of the whole game.
#include "app/driver/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The fault VFS

enum class Op { Write, Sync, Open };

/// What the VFS breaks. `failAt` counts operations of `op` from the moment it is armed: the
/// one numbered failAt fails, and with `sticky` every one after it too (a disk that stays full).
struct Faults {
    Op op = Op::Write;
    int failAt = 0;  // 0: nothing fails
    bool sticky = false;
    int code = SQLITE_IOERR;
    bool readOnly = false;  // no file may be created, existing files open read-only
    int seen = 0;           // operations of `op` since armed
    int failed = 0;         // how many were failed

    bool Hit(Op o) {
        if (o != op || failAt == 0) return false;
        ++seen;
        const bool hit = sticky ? seen >= failAt : seen == failAt;
        failed += hit ? 1 : 0;
        return hit;
    }
};

Faults gFaults;
sqlite3_vfs* gReal = nullptr;

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;  // the system VFS's file, stored right after this struct
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (gFaults.readOnly) return SQLITE_READONLY;
    if (gFaults.Hit(Op::Write)) return gFaults.code == SQLITE_IOERR ? SQLITE_IOERR_WRITE : gFaults.code;
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
    if (gFaults.Hit(Op::Sync)) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
    return Real(f)->pMethods->xFetch(Real(f), at, n, p);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<FaultFile*>(f);
    file->base.pMethods = nullptr;  // SQLite closes only what opened
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    if (gFaults.Hit(Op::Open)) return SQLITE_CANTOPEN;
    if (gFaults.readOnly) {
        // A read-only folder: nothing new can be made there, and what is there opens read-only.
        if (name && ::access(name, F_OK) != 0) return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK && file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int sync) {
    if (gFaults.readOnly) return SQLITE_IOERR_DELETE;
    return gReal->xDelete(gReal, name, sync);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    const int rc = gReal->xAccess(gReal, name, flags, out);
    if (rc == SQLITE_OK && gFaults.readOnly && flags == SQLITE_ACCESS_READWRITE) *out = 0;
    return rc;
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int n, char* out) { gReal->xDlError(gReal, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gReal->xDlSym(gReal, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }

/// While alive, the fault VFS is SQLite's default, so the store opens its files through it.
class FaultVfs {
public:
    FaultVfs() {
        gReal = sqlite3_vfs_find(nullptr);
        vfs_ = {2,
                static_cast<int>(sizeof(FaultFile)) + gReal->szOsFile,
                gReal->mxPathname,
                nullptr,
                "velmora-faults",
                nullptr,
                Open,
                Delete,
                Access,
                FullPathname,
                DlOpen,
                DlError,
                DlSym,
                DlClose,
                Randomness,
                Sleep,
                CurrentTime,
                GetLastError,
                CurrentTimeInt64,
                nullptr,
                nullptr,
                nullptr};
        gFaults = {};
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(gReal, 1);
        gFaults = {};
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /// From now on, operation number `at` of `op` fails (and every later one when `sticky`).
    static void Arm(Op op, int at, bool sticky = false, int code = SQLITE_IOERR) {
        gFaults = {.op = op, .failAt = at, .sticky = sticky, .code = code};
    }
    /// Counts operations of `op` without failing any (failAt past anything a test does).
    static void Count(Op op) { Arm(op, 1 << 30); }
    static void Disarm() { gFaults = {}; }

private:
    sqlite3_vfs vfs_{};
};

// ---------------------------------------------------------------------------------------------
// Helpers

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The rows of the store file and its integrity check, read through the system VFS without faults.
struct FileState {
    std::string integrity;
    std::map<std::string, std::string> rows;  // key -> value as text
};

FileState ReadFileState(const fs::path& file) {
    FileState state;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, gReal ? gReal->zName : nullptr) !=
        SQLITE_OK) {
        state.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return state;
    }
    auto each = [db](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* s, int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("(null)");
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { state.integrity += text(s, 0); });
    each("SELECT key, value FROM kv", [&](sqlite3_stmt* s) { state.rows[text(s, 0)] = text(s, 1); });
    sqlite3_close_v2(db);
    return state;
}

/// A log that keeps its warning and error lines.
struct Lines {
    vm::Log log;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    Lines() {
        log.SetSink([this](vm::LogLevel level, const std::string& line) {
            if (level == vm::LogLevel::Error) errors.push_back(line);
            if (level == vm::LogLevel::Warning) warnings.push_back(line);
        });
    }
};

const std::map<std::string, std::string> kBefore = {{"coins", "10"}, {"name", "cat"}};
const std::map<std::string, std::string> kAfter = {{"coins", "25"}, {"level", "3"}};

/// A store file holding kBefore, saved and closed.
void WriteBefore(const fs::path& file, vm::Log& log) {
    auto store = vm::SqliteStore::Open(file, log);
    store->SetInt("coins", 10);
    store->SetString("name", "cat");
    ASSERT_TRUE(store->Save());
}

/// The changes that turn kBefore into kAfter: one update, one insert, one delete.
void ChangeToAfter(vm::SqliteStore& store) {
    store.SetInt("coins", 25);
    store.SetInt("level", 3);
    store.DeleteKey("name");
}

std::string OpName(Op op) { return op == Op::Write ? "write" : op == Op::Sync ? "sync" : "open"; }

// ---------------------------------------------------------------------------------------------
// A save that meets a fault

// Every write and every sync of a save fails in turn (each in a run of its own), once or for
// good; a disk full and an I/O error alike. The save that fails keeps all its changes pending
// and the file holds the state before it, whole; the next save (the fault gone) lands them all.
TEST(SqliteFaults, AFailedSaveKeepsItsChangesAndALaterSaveLandsThem) {
    FaultVfs vfs;
    struct Case {
        Op op;
        bool sticky;
        int code;
    };
    const Case cases[] = {
        {Op::Write, false, SQLITE_IOERR},
        {Op::Write, true, SQLITE_FULL},
        {Op::Sync, false, SQLITE_IOERR},
        {Op::Sync, true, SQLITE_IOERR},
    };
    for (const Case& c : cases) {
        // How many operations of this kind one save makes, counted on a save without faults.
        int total = 0;
        {
            vm::test::TempContent dir;
            Lines lines;
            WriteBefore(dir.dir() / "progress.db", lines.log);
            auto store = vm::SqliteStore::Open(dir.dir() / "progress.db", lines.log);
            ChangeToAfter(*store);
            FaultVfs::Count(c.op);
            ASSERT_TRUE(store->Save());
            total = gFaults.seen;
            FaultVfs::Disarm();
        }
        if (c.op == Op::Write) {
            ASSERT_GT(total, 0);
        }
        // A save in WAL mode with synchronous=NORMAL writes its frames and syncs nothing; the
        // sync cases then still show that the closing checkpoint's sync failing loses nothing.
        for (int n = 1; n <= std::max(total, 1); ++n) {
            SCOPED_TRACE(OpName(c.op) + " number " + std::to_string(n) + " of " + std::to_string(total) +
                         (c.sticky ? ", and every one after it" : "") + ", code " + std::to_string(c.code));
            vm::test::TempContent dir;
            const fs::path file = dir.dir() / "progress.db";
            Lines lines;
            WriteBefore(file, lines.log);
            auto store = vm::SqliteStore::Open(file, lines.log);
            ChangeToAfter(*store);
            FaultVfs::Arm(c.op, n, c.sticky, c.code);
            const bool saved = store->Save();
            const bool hit = gFaults.failed > 0;
            FaultVfs::Disarm();
            if (hit && c.op == Op::Write) {
                EXPECT_FALSE(saved) << "a save whose write failed reported success";
            }
            if (!saved) {
                EXPECT_EQ(store->PendingChanges(), 3u);
                EXPECT_EQ(lines.errors.size(), 1u);
                const FileState between = ReadFileState(file);
                EXPECT_EQ(between.integrity, "ok");
                EXPECT_EQ(between.rows, kBefore) << "a failed save left part of itself in the file";
            }
            EXPECT_EQ(store->GetInt("coins"), 25);  // memory has the changes either way
            EXPECT_TRUE(store->Save());
            EXPECT_EQ(store->PendingChanges(), 0u);
            store.reset();

            const FileState after = ReadFileState(file);
            EXPECT_EQ(after.integrity, "ok");
            EXPECT_EQ(after.rows, kAfter);
            auto reopened = vm::SqliteStore::Open(file, lines.log);
            EXPECT_TRUE(reopened->IsPersistent());
            EXPECT_EQ(reopened->GetInt("coins"), 25);
            EXPECT_EQ(reopened->GetInt("level"), 3);
            EXPECT_FALSE(reopened->HasKey("name"));
            EXPECT_FALSE(fs::exists(dir.dir() / "progress.db.unreadable-1"));
        }
    }
}

// A fault while the store opens its file (the file itself, its WAL, its shared memory) is not
// the file's content: the file is never moved aside, and what it holds is all there afterwards.
TEST(SqliteFaults, AFaultWhileOpeningNeverCostsTheFile) {
    FaultVfs vfs;
    for (const Op op : {Op::Open, Op::Write, Op::Sync}) {
        int total = 0;
        {
            vm::test::TempContent dir;
            Lines lines;
            WriteBefore(dir.dir() / "progress.db", lines.log);
            FaultVfs::Count(op);
            vm::SqliteStore::Open(dir.dir() / "progress.db", lines.log);
            total = gFaults.seen;
            FaultVfs::Disarm();
        }
        if (op == Op::Open) {  // opening a store that is there writes nothing
            ASSERT_GT(total, 0);
        }
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE(OpName(op) + " number " + std::to_string(n) + " of " + std::to_string(total));
            vm::test::TempContent dir;
            const fs::path file = dir.dir() / "progress.db";
            Lines lines;
            WriteBefore(file, lines.log);
            FaultVfs::Arm(op, n);
            auto store = vm::SqliteStore::Open(file, lines.log);
            FaultVfs::Disarm();
            if (store->IsPersistent()) {
                EXPECT_EQ(store->GetInt("coins"), 10);
                EXPECT_EQ(store->GetString("name"), "cat");
            } else {
                EXPECT_EQ(lines.errors.size(), 1u);
            }
            store.reset();
            EXPECT_FALSE(fs::exists(dir.dir() / "progress.db.unreadable-1"))
                << "a sound file was moved aside";
            const FileState after = ReadFileState(file);
            EXPECT_EQ(after.integrity, "ok");
            EXPECT_EQ(after.rows, kBefore);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The game starting on a disk that is full or a data folder that is read-only

TEST(SqliteFaults, AFullDiskOrReadOnlyFolderAtStartGivesOneLineAndAPlayableGame) {
    FaultVfs vfs;
    struct Case {
        const char* name;
        bool existing;  // a store from an earlier run is there
        bool readOnly;
        std::size_t linesAtStart;  // a full disk shows only once a save needs room
    };
    const Case cases[] = {
        {"full disk, first start", false, false, 1},
        {"full disk, earlier progress", true, false, 0},
        {"read-only folder, first start", false, true, 1},
        {"read-only folder, earlier progress", true, true, 1},
    };
    vm::RegisterGameTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vm::test::TempContent dir;
        if (c.existing) {
            Lines lines;
            WriteBefore(dir.dir() / "progress.db", lines.log);
        }
        // The lock file is the store's own; it is made before the folder turns read-only here.
        std::ofstream(dir.dir() / "progress.db.lock").put('\0');
        const std::string before = ReadBytes(dir.dir() / "progress.db");
        if (c.readOnly)
            gFaults = {.readOnly = true};
        else
            FaultVfs::Arm(Op::Write, 1, /*sticky=*/true, SQLITE_FULL);

        vm::GameOptions options;
        options.dataDir = dir.dir();
        options.language = "en";
        options.logFile = false;
        std::string refused;
        std::unique_ptr<vm::Engine> engine = vm::CreateGame(options, &refused);
        ASSERT_NE(engine, nullptr) << refused;
        // The store's lines (its debug lines say "opened" and "closing").
        auto storeLines = [&engine] {
            std::vector<std::string> lines;
            for (const std::string& line : engine->log().Since(0))
                if (line.starts_with("store: ") && !line.starts_with("store: opened")) lines.push_back(line);
            return lines;
        };
        ASSERT_EQ(storeLines().size(), c.linesAtStart) << ::testing::PrintToString(storeLines());
        if (c.linesAtStart > 0) {
            EXPECT_NE(storeLines()[0].find("nothing will be saved"), std::string::npos) << storeLines()[0];
        }
        if (c.existing) {
            EXPECT_EQ(engine->store().GetInt("coins"), 10) << "the earlier progress is not shown";
        }
        engine->LoadScene(0);
        engine->RunFrames(120);
        // Progress made now is kept for the session.
        engine->store().SetInt("coins", 99);
        EXPECT_FALSE(engine->store().Save());
        EXPECT_EQ(engine->store().GetInt("coins"), 99);
        // The game saves after every change; its failed saves add one line in all.
        EXPECT_EQ(storeLines().size(), c.linesAtStart + 1) << ::testing::PrintToString(storeLines());
        engine.reset();
        FaultVfs::Disarm();
        // A full disk still lets empty files be made (the WAL's): the store file is what counts.
        EXPECT_EQ(ReadBytes(dir.dir() / "progress.db"), before) << "the store file changed";
        EXPECT_FALSE(fs::exists(dir.dir() / "progress.db.unreadable-1"));
    }
}

}  // namespace
