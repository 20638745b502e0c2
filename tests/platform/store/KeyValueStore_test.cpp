// The key-value store: one behaviour table run against the memory store, the SQLite store, and
// the SQLite store with every value passed through the file (Save, close, reopen); then the
// SQLite store's own cases: persistence, unreadable files, failures, killed processes.
#include "platform/store/KeyValueStore.h"

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A folder of its own for one test, removed after it.
std::string ReadBytes(const fs::path& p) {
    // A file that cannot be opened reads as an empty string. Tests that only ask whether old bytes
    // are gone therefore pass when the file itself is gone.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // The stream creates a file but no folders, and the store's file lies in folders that don't
    // exist at first.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Appends to the whole name, as SQLite does for its side files: prefs.db becomes prefs.db-wal.
// Replacing the extension would give another name.
fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.native() + suffix); }

// A plain SQLite connection, to build files the store has to cope with and to look at its file.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        fs::create_directories(file.parent_path());
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            // SQLite usually hands out a connection even when opening fails, so the message can be
            // read from it and the destructor still has to close it.
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    // A copy would close the same connection a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs all the statements in `sql`, separated by semicolons, and stops at the first that
    // fails. A failure is reported to the test here, so callers may ignore the result.
    bool Exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << (error ? error : "?");
        // SQLite allocated the message, so SQLite has to free it; null is accepted.
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }
    // The first column of every row, as text.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // The text is asked for before its length: the conversion to text may change the byte
            // count. Passing the length keeps a value whole that has a NUL inside.
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            rows.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>",
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        // The loop also ends on an error, such as a damaged page. The rows read up to then are
        // still returned, with the test marked as failed.
        if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        // An unfinished statement would keep the connection, and with it the file, open after
        // sqlite3_close_v2.
        sqlite3_finalize(stmt);
        return rows;
    }
    std::string One(const std::string& sql) {
        std::vector<std::string> rows = Column(sql);
        // The marker tells a query without rows from one whose value is an empty string.
        return rows.empty() ? "<no row>" : rows.front();
    }

private:
    sqlite3* db_ = nullptr;
};

// Floats are compared by their bits where == would mislead: it calls 0 and -0 equal and a NaN
// different from itself.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Runs `body` in a forked child and returns its wait status. The child ends inside `body` (by
// _exit or a signal); returning from it exits with 0 without running any destructor.
template <class Body>
int InChild(Body body) {
    // The child is a copy of the test process, so a failed EXPECT in it would never reach the
    // parent. Bodies report through their exit code or the signal that ends them.
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    // After a failed fork the status is still 0, which looks like a clean exit; the failure added
    // here keeps such a test from passing.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) ADD_FAILURE() << "fork/waitpid failed";
    return status;
}

// ---------------------------------------------------------------------------------------------
// The behaviour table, for every kind of store.

enum class Kind { Memory, Sqlite, SqliteReopened };

// The name becomes the last part of each test's name, so it has to be unique and made of letters,
// digits or underscores.
struct Flavor {
    const char* name;
    Kind kind;
};

class KeyValueStore : public testing::TestWithParam<Flavor> {
protected:
    void SetUp() override {
        // The sink is set before the store opens, so that complaints made while opening are caught
        // too. Any line above Debug fails the test in TearDown, which makes each test of the table
        // also a check that ordinary use logs no problem.
        log_.SetSink([this](vm::LogLevel level, const std::string& line) {
            if (level != vm::LogLevel::Debug) problems_.push_back(line);
        });
        store_ = Open();
    }
    void TearDown() override {
        // The store closes before the lines are looked at, so what it logs while closing counts as
        // well.
        store_.reset();
        for (const std::string& line : problems_) ADD_FAILURE() << "unexpected log line: " << line;
    }

    std::unique_ptr<vm::KeyValueStore> Open() {
        if (GetParam().kind == Kind::Memory) return vm::KeyValueStore::InMemory();
        // The path is the same at each call within a test, so a second Open finds what the first
        // one saved.
        return vm::KeyValueStore::OpenFile(dir_.dir() / "prefs.db", log_);
    }
    // In the reopened flavor every value read after this comes back from the file.
    void Reload() {
        // The other two flavors go on with the store they have, so a test can call this between
        // any two steps.
        if (GetParam().kind != Kind::SqliteReopened) return;
        ASSERT_TRUE(store_->Save());
        // The old store has to close first. While it is open it holds the file, and a second store
        // on the same file would run in memory and find nothing.
        store_.reset();
        store_ = Open();
    }
    vm::KeyValueStore& store() { return *store_; }

    vm::test::TempContent dir_;
    vm::Log log_;
    std::vector<std::string> problems_;
    // Declared last and so destroyed first: the folder, the log and the list its sink writes to
    // all outlive the store.
    std::unique_ptr<vm::KeyValueStore> store_;
};

TEST_P(KeyValueStore, MissingKeysReadTheDefaults) {
    Reload();
    EXPECT_FALSE(store().HasKey("coins"));
    EXPECT_EQ(store().GetInt("coins"), 0);
    // Compared by bits, so that a default of -0 would not pass.
    EXPECT_EQ(Bits(store().GetFloat("volume")), Bits(0.0f));
    EXPECT_EQ(store().GetString("name"), "");
    EXPECT_EQ(store().GetInt("coins", 7), 7);
    EXPECT_EQ(store().GetFloat("volume", 1.5f), 1.5f);
    EXPECT_EQ(store().GetString("name", "nobody"), "nobody");
}

TEST_P(KeyValueStore, ReadsBackWhatWasSet) {
    store().SetInt("coins", 42);
    store().SetFloat("volume", 0.75f);
    store().SetString("name", "Ayla");
    Reload();
    EXPECT_TRUE(store().HasKey("coins"));
    EXPECT_TRUE(store().HasKey("volume"));
    EXPECT_TRUE(store().HasKey("name"));
    EXPECT_EQ(store().GetInt("coins"), 42);
    // A fallback that differs from the stored value shows that it is ignored when the key exists.
    EXPECT_EQ(store().GetInt("coins", 7), 42);
    EXPECT_EQ(store().GetFloat("volume"), 0.75f);
    EXPECT_EQ(store().GetString("name"), "Ayla");
}

TEST_P(KeyValueStore, AKeyOfAnotherTypeReadsTheFallback) {
    store().SetInt("coins", 42);
    store().SetFloat("volume", 0.75f);
    // The text looks like a number on purpose: GetInt and GetFloat must still treat it as a
    // string.
    store().SetString("name", "12");
    Reload();
    EXPECT_EQ(store().GetFloat("coins"), 0.0f);  // no widening of ints
    EXPECT_EQ(store().GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(store().GetString("coins", "none"), "none");
    EXPECT_EQ(store().GetInt("volume", -1), -1);
    EXPECT_EQ(store().GetString("volume"), "");
    EXPECT_EQ(store().GetInt("name"), 0);  // no parsing of strings
    EXPECT_EQ(store().GetFloat("name", 3.0f), 3.0f);
    EXPECT_TRUE(store().HasKey("coins"));  // a mismatched read changes nothing
    EXPECT_EQ(store().GetInt("coins"), 42);
}

TEST_P(KeyValueStore, SettingAnotherTypeReplacesTheValue) {
    store().SetInt("k", 1);
    // A reload after each change makes the reopened flavor replace a row that is already in the
    // file, where otherwise only a pending change would be replaced.
    Reload();
    store().SetString("k", "one");
    Reload();
    EXPECT_EQ(store().GetInt("k", -1), -1);
    EXPECT_EQ(store().GetString("k"), "one");
    store().SetFloat("k", 1.0f);
    Reload();
    EXPECT_EQ(store().GetString("k", "gone"), "gone");
    EXPECT_EQ(store().GetFloat("k"), 1.0f);
}

TEST_P(KeyValueStore, OverwritingKeepsTheLatestValue) {
    store().SetInt("level", 1);
    // Two sets before one save have to collapse into the later. The third, after the reload,
    // overwrites a saved row.
    store().SetInt("level", 2);
    Reload();
    EXPECT_EQ(store().GetInt("level"), 2);
    store().SetInt("level", 3);
    Reload();
    EXPECT_EQ(store().GetInt("level"), 3);
}

TEST_P(KeyValueStore, DeleteKeyRemovesOnlyThatKey) {
    store().SetInt("a", 1);
    store().SetString("b", "two");
    Reload();
    store().DeleteKey("a");
    // Deleting an unknown key does nothing, and it must not log a problem either, or TearDown
    // fails the test.
    store().DeleteKey("never set");
    Reload();
    EXPECT_FALSE(store().HasKey("a"));
    EXPECT_EQ(store().GetInt("a", -1), -1);
    EXPECT_FALSE(store().HasKey("never set"));
    EXPECT_TRUE(store().HasKey("b"));
    EXPECT_EQ(store().GetString("b"), "two");
}

TEST_P(KeyValueStore, DeleteThenSetAgain) {
    store().SetInt("a", 1);
    Reload();
    store().DeleteKey("a");
    // The delete and the set reach the file in one save, so their order matters: a delete applied
    // last would lose the 2. The pair for \"b\" is the reverse and must leave no row.
    store().SetInt("a", 2);
    Reload();
    EXPECT_EQ(store().GetInt("a"), 2);
    store().SetString("b", "x");
    store().DeleteKey("b");
    Reload();
    EXPECT_FALSE(store().HasKey("b"));
}

TEST_P(KeyValueStore, DeleteAllRemovesEverything) {
    store().SetInt("a", 1);
    store().SetFloat("b", 2.0f);
    store().SetString("c", "three");
    Reload();
    store().DeleteAll();
    Reload();
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store().HasKey(key)) << key;
    EXPECT_EQ(store().GetInt("a"), 0);
    EXPECT_EQ(store().GetString("c"), "");
}

TEST_P(KeyValueStore, ValuesSetAfterDeleteAllAreKept) {
    store().SetInt("a", 1);
    store().SetInt("b", 2);
    Reload();
    // The wipe and the new values wait for the same save. The wipe has to go first: applied after
    // the sets, it would take b = 5 and c with it.
    store().DeleteAll();
    store().SetInt("b", 5);
    store().SetString("c", "new");
    Reload();
    EXPECT_FALSE(store().HasKey("a"));
    EXPECT_EQ(store().GetInt("b"), 5);
    EXPECT_EQ(store().GetString("c"), "new");
}

// SQLite stores a NaN given to it as a REAL as NULL, so NaNs need another form in the file. The
// patterns cover both signs, the limits of the range and NaN payloads, which an ordinary
// conversion may change.
TEST_P(KeyValueStore, FloatsReadBackBitExactly) {
    const std::vector<std::uint32_t> patterns = {
        0x00000000u,  // 0
        0x80000000u,  // -0
        0x00000001u,  // smallest denormal
        0x807fffffu,  // largest negative denormal
        0x00800000u,  // smallest normal
        0x7f7fffffu,  // FLT_MAX
        0xff7fffffu,  // -FLT_MAX
        0x7f800000u,  // +inf
        0xff800000u,  // -inf
        0x3dcccccdu,  // 0.1f
        0x40490fdbu,  // pi
        0x7fc00000u,  // quiet NaN
        0xffc12345u,  // negative NaN with a payload
        0x7fa00001u,  // signalling NaN with a payload
    };
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        store().SetFloat("f" + std::to_string(i), std::bit_cast<float>(patterns[i]));
    }
    Reload();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // The fallback of 123 keeps a lost key from passing as the stored 0 of the first pattern.
        EXPECT_EQ(Bits(store().GetFloat("f" + std::to_string(i), 123.0f)), patterns[i]) << "pattern " << i;
    }
}

TEST_P(KeyValueStore, IntsKeepTheirFullRange) {
    store().SetInt("min", INT_MIN);
    store().SetInt("max", INT_MAX);
    store().SetInt("minus one", -1);
    store().SetInt("zero", 0);
    Reload();
    EXPECT_EQ(store().GetInt("min"), INT_MIN);
    EXPECT_EQ(store().GetInt("max"), INT_MAX);
    EXPECT_EQ(store().GetInt("minus one"), -1);
    // The fallback of 9 would show if a stored zero were taken for a missing value.
    EXPECT_EQ(store().GetInt("zero", 9), 0);
    EXPECT_TRUE(store().HasKey("zero"));
}

TEST_P(KeyValueStore, StringsReadBackByteForByte) {
    // The s suffix keeps the bytes after a NUL, which a plain literal would cut off. The last
    // value is far longer than a database page, so it has to be spread over several.
    const std::vector<std::string> values = {
        ""s,
        "Ayla"s,
        "it's \"quoted\" ; -- not SQL"s,
        "line\nbreak\ttab"s,
        "nul\0inside"s,
        "隐私 🎮 Grüße"s,
        "\xff\xfe not UTF-8"s,
        std::string(200000, 'x'),
    };
    for (std::size_t i = 0; i < values.size(); ++i) store().SetString("s" + std::to_string(i), values[i]);
    Reload();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(store().HasKey("s" + std::to_string(i)));
        // With this fallback the stored empty string can be told from a missing key.
        EXPECT_EQ(store().GetString("s" + std::to_string(i), "fallback"), values[i]) << "value " << i;
    }
}

TEST_P(KeyValueStore, KeysWithQuotesAndUnicodeWork) {
    // Several keys are near twins: one cut at its NUL would become \"nul\", and a comparison that
    // ignores case would merge \"Case\" and \"case\".
    const std::vector<std::string> keys = {
        "Agree to the privacy policy"s,
        "it's"s,
        "隐私"s,
        "say \"hi\""s,
        "x'); DROP TABLE kv; --"s,
        "%_*?"s,
        ""s,
        "nul\0key"s,
        "nul"s,
        "  spaced  "s,
        "Case"s,
        "case"s,
        "\xff"s,
    };
    // Each key gets its own number, so two keys that collapse into one show up: if \"nul\\0key\"
    // (107) were cut short, it would read the 108 of \"nul\".
    for (std::size_t i = 0; i < keys.size(); ++i) store().SetInt(keys[i], static_cast<int>(i) + 100);
    Reload();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store().HasKey(keys[i])) << i;
        EXPECT_EQ(store().GetInt(keys[i]), static_cast<int>(i) + 100) << i;
    }
    store().DeleteKey("it's");
    Reload();
    EXPECT_FALSE(store().HasKey("it's"));
    EXPECT_EQ(store().GetInt("隐私"), 102);
}

TEST_P(KeyValueStore, SaveWithoutChangesSucceeds) {
    // A save with nothing pending is a success, both on a new store and right after another save.
    EXPECT_TRUE(store().Save());
    store().SetInt("a", 1);
    EXPECT_TRUE(store().Save());
    EXPECT_TRUE(store().Save());
    Reload();
    EXPECT_EQ(store().GetInt("a"), 1);
}

// The empty prefix leaves the test names short, and the lambda ends them with the flavor's name
// where the default would be an index.
INSTANTIATE_TEST_SUITE_P(, KeyValueStore,
                         testing::Values(Flavor{"Memory", Kind::Memory}, Flavor{"Sqlite", Kind::Sqlite},
                                         Flavor{"SqliteReopened", Kind::SqliteReopened}),
                         [](const testing::TestParamInfo<Flavor>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// The SQLite store's own behaviour.

class SqliteStore : public testing::Test {
protected:
    void SetUp() override {
        // Warnings and errors are kept apart and nothing fails by itself, since many of these
        // tests provoke them. Each test states how many it expects.
        log_.SetSink([this](vm::LogLevel level, const std::string& line) {
            if (level == vm::LogLevel::Warning) warnings_.push_back(line);
            if (level == vm::LogLevel::Error) errors_.push_back(line);
        });
    }

    // Neither folder exists when a test starts, so the first Open has to create both.
    fs::path File() const { return dir_.dir() / "saves" / "player" / "prefs.db"; }
    std::unique_ptr<vm::KeyValueStore> Open() { return vm::KeyValueStore::OpenFile(File(), log_); }
    static bool Persistent(const vm::KeyValueStore& store) {
        // OpenFile returns the general interface, and these questions exist only on the SQLite
        // store. The vm:: is needed because this fixture has the same name. A store of another
        // kind would make the cast throw and fail the test.
        return dynamic_cast<const vm::SqliteStore&>(store).IsPersistent();
    }
    static std::size_t Pending(const vm::KeyValueStore& store) {
        return dynamic_cast<const vm::SqliteStore&>(store).PendingChanges();
    }
    vm::test::TempContent dir_;
    vm::Log log_;
    std::vector<std::string> warnings_;
    std::vector<std::string> errors_;
};

TEST_F(SqliteStore, CreatesMissingFoldersAndTheSchema) {
    {
        auto store = Open();
        EXPECT_TRUE(Persistent(*store));
        store->SetInt("i", 7);
        store->SetFloat("f", 0.5f);
        store->SetFloat("nan", std::bit_cast<float>(0x7fc00001u));
        store->SetString("s", "text");
        ASSERT_TRUE(store->Save());
    }
    ASSERT_TRUE(fs::is_regular_file(File()));
    // The store was closed at the end of the block above, so this looks at what is really in the
    // file.
    RawDb raw(File());
    EXPECT_EQ(raw.One("PRAGMA user_version"), "1");
    EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Column("SELECT name FROM pragma_table_info('kv') ORDER BY cid"),
              (std::vector<std::string>{"key", "type", "value"}));
    // The column types are part of the file format. An ordinary float is a REAL, but the NaN is an
    // integer under the type float, because SQLite would turn a REAL NaN into NULL.
    EXPECT_EQ(
        raw.Column("SELECT key || ':' || type || ':' || typeof(value) FROM kv ORDER BY key"),
        (std::vector<std::string>{"f:float:real", "i:int:integer", "nan:float:integer", "s:string:text"}));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SqliteStore, SavedValuesSurviveReopen) {
    {
        auto store = Open();
        store->SetInt("coins", 1250);
        store->SetString("Agree to the privacy policy", "yes");
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins"), 1250);
    EXPECT_EQ(store->GetString("Agree to the privacy policy"), "yes");
    EXPECT_TRUE(log_.Contains("opened"));
}

TEST_F(SqliteStore, ChangesAfterTheLastSaveAreDroppedOnClose) {
    {
        auto store = Open();
        store->SetInt("saved", 1);
        store->SetInt("deleted later", 2);
        ASSERT_TRUE(store->Save());
        store->SetInt("saved", 100);
        store->SetInt("never saved", 3);
        store->DeleteKey("deleted later");
        // One overwritten value, one new value and one deleted key make three. The count goes by
        // keys, whatever was done to them.
        EXPECT_EQ(Pending(*store), 3u);
    }  // no Save: the destructor does not save
    EXPECT_TRUE(log_.Contains("3 unsaved changes"));
    auto store = Open();
    EXPECT_EQ(store->GetInt("saved"), 1);
    EXPECT_FALSE(store->HasKey("never saved"));
    EXPECT_EQ(store->GetInt("deleted later"), 2);
}

TEST_F(SqliteStore, UnsavedDeleteAllIsDroppedOnClose) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Save());
        store->DeleteAll();
    }
    // The temporary store lives to the end of the statement, long enough for the read, and then
    // closes.
    EXPECT_EQ(Open()->GetInt("a"), 1);
}

TEST_F(SqliteStore, DeleteAllThenSaveThenReopenIsEmpty) {
    {
        auto store = Open();
        for (int i = 0; i < 50; ++i) store->SetInt("key " + std::to_string(i), i);
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("key 49"), 49);
        store->DeleteAll();
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(store->HasKey("key " + std::to_string(i)));
    // The lock between stores doesn't keep out a plain connection, so the file can be looked at
    // while the store is open.
    RawDb raw(File());
    EXPECT_EQ(raw.One("SELECT count(*) FROM kv"), "0");
}

TEST_F(SqliteStore, SettingTheSameValueLeavesNothingToSave) {
    auto store = Open();
    store->SetInt("i", 1);
    // Negative zero is stored first, so that below the same bits can be told from a merely equal
    // number.
    store->SetFloat("f", -0.0f);
    store->SetString("s", "x");
    ASSERT_TRUE(store->Save());
    store->SetInt("i", 1);
    store->SetFloat("f", -0.0f);
    store->SetString("s", "x");
    EXPECT_EQ(Pending(*store), 0u);
    // By == this would be no change, since 0 equals -0; the store compares bits, so the sign isn't
    // lost.
    store->SetFloat("f", 0.0f);  // another bit pattern is a change
    EXPECT_EQ(Pending(*store), 1u);
    // The type changes too, but it is the same key, so there is still one change to save.
    store->SetString("f", "x");
    EXPECT_EQ(Pending(*store), 1u);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Pending(*store), 0u);
}

TEST_F(SqliteStore, KeysAreBoundNotSplicedIntoSql) {
    const std::string evil = "x'); DROP TABLE kv; --";
    {
        auto store = Open();
        store->SetString(evil, "'; DELETE FROM kv; --");
        store->SetInt("'", 1);
        ASSERT_TRUE(store->Save());
        // Spliced into the statement this key would make the condition true for every row and
        // empty the table. Bound as a value it matches no key, so only the next line deletes
        // something.
        store->DeleteKey("' OR '1'='1");
        store->DeleteKey("'");
        ASSERT_TRUE(store->Save());
    }
    RawDb raw(File());
    EXPECT_EQ(raw.Column("SELECT key FROM kv"), std::vector<std::string>{evil});
    EXPECT_EQ(raw.One("SELECT value FROM kv"), "'; DELETE FROM kv; --");
}

TEST_F(SqliteStore, GarbageFileIsMovedAsideAndAFreshStoreStarts) {
    std::string garbage = "this is not a database\n";
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(42);
    for (int i = 0; i < 8192; ++i) garbage.push_back(static_cast<char>(random()));
    WriteBytes(File(), garbage);
    {
        auto store = Open();
        EXPECT_TRUE(Persistent(*store));
        EXPECT_FALSE(store->HasKey("anything"));
        store->SetInt("fresh", 1);
        EXPECT_TRUE(store->Save());
    }
    // One warning has to tell the whole story: what was wrong, where the old file went and what
    // the store did next.
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("not a readable database"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("prefs.db.unreadable-1"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("started a fresh store"), std::string::npos) << warnings_[0];
    EXPECT_TRUE(errors_.empty());
    // The old file is renamed as it is, with no byte changed, so that its owner can still try to
    // recover it.
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".unreadable-1")), garbage);

    // The second opening finds a good file and must add no further warning.
    auto store = Open();
    EXPECT_EQ(store->GetInt("fresh"), 1);
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(SqliteStore, EveryUnreadableFileKeepsItsOwnMovedAsideName) {
    WriteBytes(File(), "first garbage");
    // The unnamed store closes at once, leaving a fresh database that the next WriteBytes
    // overwrites with garbage.
    Open();
    WriteBytes(File(), "second garbage");
    // Number 3 is taken before the second move. That move still gets 2, the first free number, and
    // the third has to step over 3 to 4 and not overwrite a file it didn't make.
    WriteBytes(WithSuffix(File(), ".unreadable-3"), "someone else's");
    Open();
    WriteBytes(File(), "fourth garbage");
    Open();
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".unreadable-1")), "first garbage");
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".unreadable-2")), "second garbage");
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".unreadable-3")), "someone else's");
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".unreadable-4")), "fourth garbage");
    EXPECT_EQ(warnings_.size(), 3u);
    EXPECT_EQ(log_.Count("moved it aside"), 3u);
}

// SQLite itself drops a -wal it cannot use when it closes the unreadable file; whatever is left
// moves aside with the file, so nothing stale is ever replayed into the fresh store.
TEST_F(SqliteStore, AStaleWalBesideAnUnreadableFileDoesNotReachTheFreshStore) {
    WriteBytes(File(), std::string(4096, '\x5a'));
    WriteBytes(WithSuffix(File(), "-wal"), "stale wal");
    WriteBytes(WithSuffix(File(), "-shm"), "stale shm");
    {
        auto store = Open();
        EXPECT_TRUE(Persistent(*store));
        // The new database must hold no run of the old filler byte: the file was replaced, not
        // patched.
        EXPECT_EQ(ReadBytes(File()).find(std::string(64, '\x5a')), std::string::npos);
        // ReadBytes gives an empty string for a missing file, so these hold whether the side files
        // were removed or made anew.
        EXPECT_NE(ReadBytes(WithSuffix(File(), "-wal")), "stale wal");
        EXPECT_NE(ReadBytes(WithSuffix(File(), "-shm")), "stale shm");
        store->SetInt("a", 1);
        EXPECT_TRUE(store->Save());
    }
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".unreadable-1")), std::string(4096, '\x5a'));
    EXPECT_EQ(Open()->GetInt("a"), 1);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SqliteStore, TruncatedDatabaseIsMovedAside) {
    {
        auto store = Open();
        // 2000 values of 200 bytes come to at least 400,000 bytes, enough for the file to span
        // many pages.
        for (int i = 0; i < 2000; ++i) store->SetString("key " + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(store->Save());
    }
    // With a -wal left over, SQLite could read the missing pages from there and the cut below
    // would prove nothing.
    ASSERT_FALSE(fs::exists(WithSuffix(File(), "-wal")));  // closing checkpointed everything
    const auto size = fs::file_size(File());
    ASSERT_GT(size, 100000u);
    // The first half keeps a valid header, so the damage shows only when the missing pages are
    // needed or the size is checked, not from the first bytes.
    fs::resize_file(File(), size / 2);
    const std::string truncated = ReadBytes(File());

    auto store = Open();
    EXPECT_TRUE(Persistent(*store));
    EXPECT_FALSE(store->HasKey("key 0"));
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("moved it aside"), std::string::npos) << warnings_[0];
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".unreadable-1")), truncated);
}

TEST_F(SqliteStore, DatabaseOfSomethingElseIsMovedAside) {
    {
        RawDb raw(File());
        // A sound database, but one that never set user_version, so it reads 0. The store must not
        // add its own table to a file that belongs to something else.
        raw.Exec("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);");
    }
    auto store = Open();
    EXPECT_TRUE(Persistent(*store));
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("no store schema version"), std::string::npos) << warnings_[0];
    // The other program's data is still readable under the new name.
    RawDb moved(WithSuffix(File(), ".unreadable-1"));
    EXPECT_EQ(moved.One("SELECT name FROM scores"), "x");
}

TEST_F(SqliteStore, UnusableKvTableIsMovedAside) {
    {
        RawDb raw(File());
        // The version is the right one but the columns are not, so checking the version alone
        // would accept this file and fail at the first read or save.
        raw.Exec("CREATE TABLE kv (a, b); PRAGMA user_version = 1;");
    }
    auto store = Open();
    EXPECT_TRUE(Persistent(*store));
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("kv table cannot be used"), std::string::npos) << warnings_[0];
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(fs::exists(WithSuffix(File(), ".unreadable-1")));
}

TEST_F(SqliteStore, FileOfANewerSchemaIsLeftUntouched) {
    {
        RawDb raw(File());
        raw.Exec(
            "CREATE TABLE kv (key TEXT PRIMARY KEY, type TEXT, value, extra); PRAGMA user_version = 2;"
            "INSERT INTO kv VALUES ('coins', 'int', 5, 'x');");
    }
    // Taken after the plain connection has closed. The later comparison is byte for byte, so even
    // a change of journal mode, which is written to the file's header, would be noticed.
    const std::string before = ReadBytes(File());
    {
        auto store = Open();
        EXPECT_FALSE(Persistent(*store));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("newer version"), std::string::npos) << errors_[0];
        // The file does hold coins = 5, but its layout may mean something else in version 2, so
        // nothing is read from it.
        EXPECT_EQ(store->GetInt("coins", -1), -1);
        store->SetInt("coins", 6);  // the game still runs, in memory
        EXPECT_EQ(store->GetInt("coins"), 6);
        // The change can't reach the file, and the caller has to learn that. Returning true here
        // would pass a lost save off as a good one.
        EXPECT_FALSE(store->Save());
        ASSERT_EQ(errors_.size(), 2u);
        EXPECT_NE(errors_[1].find("not saved"), std::string::npos) << errors_[1];
    }
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_FALSE(fs::exists(WithSuffix(File(), ".unreadable-1")));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SqliteStore, EmptyFileIsAFreshStore) {
    // SQLite takes a file of zero bytes for a new database. It counts as no damage: no warning and
    // nothing moved aside.
    WriteBytes(File(), "");
    {
        auto store = Open();
        store->SetInt("a", 1);
        EXPECT_TRUE(store->Save());
    }
    EXPECT_EQ(Open()->GetInt("a"), 1);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(fs::exists(WithSuffix(File(), ".unreadable-1")));
}

TEST_F(SqliteStore, RowsWhoseValueDoesNotFitTheirTypeAreSkipped) {
    {
        auto store = Open();
        store->SetInt("good", 1);
        ASSERT_TRUE(store->Save());
    }
    {
        RawDb raw(File());
        // Each row has a known type and a value that doesn't fit it: text for an int, 2^40, which
        // is beyond 32 bits, 1e300, which is beyond the largest float (about 3.4e38), and a blob
        // for a string.
        raw.Exec(
            "INSERT INTO kv VALUES ('text as int', 'int', 'seven'), ('too big', 'int', 1099511627776),"
            " ('too wide', 'float', 1e300), ('blob', 'string', x'00ff');");
    }
    auto store = Open();
    EXPECT_TRUE(Persistent(*store));
    EXPECT_EQ(store->GetInt("good"), 1);
    EXPECT_FALSE(store->HasKey("text as int"));
    EXPECT_FALSE(store->HasKey("too big"));
    EXPECT_FALSE(store->HasKey("too wide"));
    EXPECT_FALSE(store->HasKey("blob"));
    // One warning sums up the four rows, so a badly damaged file doesn't flood the log.
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("skipped 4 rows"), std::string::npos) << warnings_[0];
    // The skipped row is still in the file under this key, so the save has to replace it; a plain
    // insert would clash with it.
    store->SetInt("too big", 2);  // a Set replaces the bad row
    ASSERT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(Open()->GetInt("too big"), 2);
}

TEST_F(SqliteStore, FallsBackToMemoryWhenTheFolderCannotBeCreated) {
    const fs::path blocker = dir_.dir() / "blocker";
    // With a file at this path, creating a folder there fails for any user, where a folder without
    // write permission would not stop root.
    WriteBytes(blocker, "a file where a folder should be");
    auto store = vm::KeyValueStore::OpenFile(blocker / "prefs.db", log_);
    EXPECT_FALSE(Persistent(*store));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("cannot create the folder"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("memory only"), std::string::npos) << errors_[0];
    // In memory-only mode a save fails only when there is something it can't keep.
    EXPECT_TRUE(store->Save());  // nothing to lose yet
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    // The game saves after every change: the reason is said once, not once a change.
    for (int i = 0; i < 5; ++i) {
        // The first round logs the second error; the four after it return false without a word.
        store->SetInt("a", i);
        EXPECT_FALSE(store->Save());
    }
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_NE(errors_[1].find("not saved"), std::string::npos) << errors_[1];
    EXPECT_NE(errors_[1].find("memory only"), std::string::npos) << errors_[1];
    EXPECT_EQ(ReadBytes(blocker), "a file where a folder should be");
}

TEST_F(SqliteStore, FallsBackToMemoryWhenThePathIsAFolder) {
    // The path itself is a folder. It isn't an unreadable database, so it must stay where it is
    // and not be moved aside.
    fs::create_directories(File());
    auto store = Open();
    EXPECT_FALSE(Persistent(*store));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("cannot open"), std::string::npos) << errors_[0];
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_FALSE(fs::exists(WithSuffix(File(), ".unreadable-1")));
    store->SetString("a", "b");
    EXPECT_EQ(store->GetString("a"), "b");
    EXPECT_FALSE(store->Save());
}

TEST_F(SqliteStore, SaveFailsWhileAnotherConnectionHoldsTheWriteLockAndRetriesLater) {
    auto store = Open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    store->SetInt("a", 2);
    store->SetInt("b", 3);
    {
        RawDb other(File());
        // BEGIN IMMEDIATE takes the write lock at once, before anything is written, so the save
        // below can't start its transaction.
        ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));  // holds the write lock past the busy timeout
        EXPECT_FALSE(store->Save());
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("saving 2 changes"), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("retries"), std::string::npos) << errors_[0];
        // A failed save changes nothing in memory: the values read as before and both changes stay
        // pending for the next try.
        EXPECT_EQ(store->GetInt("a"), 2);
        EXPECT_EQ(Pending(*store), 2u);
        // The file still has the old value, so no part of the save got through. Reading works on
        // the connection that holds the lock.
        EXPECT_EQ(other.One("SELECT value FROM kv WHERE key = 'a'"), "1");
        store->SetInt("c", 4);
        // There are three changes now, but the reason is the one already logged, so no second
        // error is written.
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(errors_.size(), 1u) << "the same cause again";
        other.Exec("ROLLBACK");
    }
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Pending(*store), 0u);
    // The log gets one line when saving recovers, which closes the error reported before.
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("works again"), std::string::npos) << warnings_[0];
    // Closed before reopening, because the store holds its file until then.
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("a"), 2);
    EXPECT_EQ(reopened->GetInt("b"), 3);
}

// --- Damaged files: what can still be read is kept.

// A store of `count` values of every type, saved and closed (so everything is in the file, on
// several pages); returns each key with its type and value as the file holds them.
std::vector<std::pair<std::string, std::string>> FillStore(const fs::path& file, vm::Log& log, int count) {
    auto store = vm::KeyValueStore::OpenFile(file, log);
    for (int i = 0; i < count; ++i) {
        const std::string key = "key " + std::to_string(i);
        // The types take turns, so 405 values make 135 of each, and damage to one page tends to
        // hit all three. The padding of 200 bytes spreads the table over enough pages for one to
        // be lost among many.
        if (i % 3 == 0) store->SetInt(key, i * 1000);
        if (i % 3 == 1) store->SetFloat(key, static_cast<float>(i) / 8.0f);
        if (i % 3 == 2) store->SetString(key, "value " + std::to_string(i) + std::string(200, '.'));
    }
    if (!store->Save()) ADD_FAILURE() << "cannot fill " << file;
    store.reset();
    RawDb raw(file);
    std::vector<std::pair<std::string, std::string>> rows;
    // Both queries sort by the same unique key, so position i in one belongs to position i in the
    // other.
    const auto keys = raw.Column("SELECT key FROM kv ORDER BY key");
    const auto values = raw.Column("SELECT type || ':' || value FROM kv ORDER BY key");
    for (std::size_t i = 0; i < keys.size(); ++i) rows.emplace_back(keys[i], values[i]);
    return rows;
}

// Overwrites 8 bytes at the start of page `page` (its b-tree page header).
void Scribble(const fs::path& file, long page) {
    // Page 1 is not for this function: there the file's own header comes first, and the bytes
    // would destroy that instead of a b-tree page.
    RawDb raw(file);
    const long size = std::stol(raw.One("PRAGMA page_size"));
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so with pages of 4096 bytes page 3 starts at byte 8192.
    f.seekp((page - 1) * size);
    f.write("\xde\xad\xbe\xef\xde\xad\xbe\xef", 8);
}

TEST_F(SqliteStore, AFileWithADamagedPageIsSalvagedIntoTheFreshStore) {
    struct Case {
        const char* what;
        const char* pageSql;  // the page to damage
        bool everyValue;      // all kept, or most of them
    };
    // Damage to the index leaves the table's rows intact, so all can be recovered by reading the
    // table without it. Damage to a leaf of the table loses the rows on that page. The second
    // query needs dbstat, an optional part of SQLite that lists the pages of each table.
    const Case cases[] = {
        {"the key index's root page",
         "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'", true},
        {"a table page in the middle",
         "SELECT pageno FROM dbstat WHERE name = 'kv' AND pagetype = 'leaf' ORDER BY pageno "
         "LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat WHERE name = 'kv' AND pagetype = 'leaf')",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, so both start without a file and both find the damaged one
        // under number 1.
        vm::test::TempContent dir;
        const fs::path file = dir.dir() / "progress.db";
        const auto rows = FillStore(file, log_, 405);
        ASSERT_EQ(rows.size(), 405u);
        std::string page;
        {
            // The connection is closed again before the page is overwritten, so it has no part of
            // the old content cached.
            RawDb raw(file);
            page = raw.One(c.pageSql);
        }
        ASSERT_NE(page, "<no row>");
        Scribble(file, std::stol(page));
        // The log and its lists are shared by the cases, so what came before must not count here.
        warnings_.clear();
        errors_.clear();

        std::size_t kept = 0;
        {
            auto store = vm::KeyValueStore::OpenFile(file, log_);
            EXPECT_TRUE(Persistent(*store));
            // The values read from the damaged file are written to the new one during opening.
            // Left pending, they would be lost if the game ended before its first save.
            EXPECT_EQ(Pending(*store), 0u) << "salvaged values are saved at once";
            ASSERT_EQ(warnings_.size(), 1u);
            EXPECT_NE(warnings_[0].find("moved it aside"), std::string::npos) << warnings_[0];
            EXPECT_TRUE(errors_.empty());
        }
        RawDb fresh(file);
        EXPECT_EQ(fresh.One("PRAGMA integrity_check"), "ok");
        const auto keys = fresh.Column("SELECT key FROM kv ORDER BY key");
        const auto values = fresh.Column("SELECT type || ':' || value FROM kv ORDER BY key");
        kept = keys.size();
        // Fewer rows are allowed, but no wrong ones: each key must have existed before and must
        // keep its type and value.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto original =
                std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == keys[i]; });
            ASSERT_NE(original, rows.end()) << keys[i];
            EXPECT_EQ(values[i], original->second) << keys[i];
        }
        // The warning names the number of values kept, checked against the rows really in the new
        // file.
        EXPECT_NE(warnings_[0].find("keeping the " + std::to_string(kept) + " values"), std::string::npos)
            << warnings_[0];
        if (c.everyValue) {
            EXPECT_EQ(kept, rows.size());
        } else {
            EXPECT_LT(kept, rows.size());
            // 405 * 3 / 4 is 303, so at least 304 values must be kept. Reading that stops at the
            // damaged page in the middle would save only about half.
            EXPECT_GT(kept, rows.size() * 3 / 4) << "the rows after the damaged page are read backwards";
        }
        EXPECT_TRUE(fs::exists(WithSuffix(file, ".unreadable-1")));
    }
}

// --- One game per file.

TEST_F(SqliteStore, ASecondStoreOnTheSameFileRunsInMemoryUntilTheFirstCloses) {
    auto first = Open();
    first->SetInt("coins", 2000);
    ASSERT_TRUE(first->Save());
    {
        auto second = Open();
        EXPECT_FALSE(Persistent(*second));
        EXPECT_TRUE(dynamic_cast<vm::SqliteStore&>(*second).InUseElsewhere());
        // The second store does not even show the first one's values: it starts empty, so its
        // changes can't be mistaken for newer ones.
        EXPECT_FALSE(second->HasKey("coins"));
        second->SetInt("coins", 2000);
        EXPECT_FALSE(second->Save());
        // One error from opening and one from the failed save, both naming the reason.
        ASSERT_EQ(errors_.size(), 2u);
        EXPECT_NE(errors_[0].find("in use by another running game"), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[1].find("in use by another running game"), std::string::npos) << errors_[1];
    }
    first->SetInt("coins", 4000);
    EXPECT_TRUE(first->Save());
    // Closing gives up the lock, so the third store gets the file, with the value the first saved
    // while the second was open.
    first.reset();
    auto third = Open();
    EXPECT_TRUE(Persistent(*third));
    EXPECT_FALSE(dynamic_cast<vm::SqliteStore&>(*third).InUseElsewhere());
    EXPECT_EQ(third->GetInt("coins"), 4000);
}

TEST_F(SqliteStore, TheLockKeepsOutOtherProcessesAndDiesWithItsOwn) {
    {
        auto held = Open();
        // The child turns the answer into its exit code: 0 when it found the file in use.
        const int status = InChild([&] {
            vm::Log log;
            ::_exit(vm::SqliteStore::Open(File(), log)->InUseElsewhere() ? 0 : 1);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The first store is closed by now, so this child can take the lock itself. Exit code 1 would
    // mean that it couldn't, and the kill would then prove nothing.
    const int status = InChild([&] {
        vm::Log log;
        auto store = vm::SqliteStore::Open(File(), log);
        if (!store->IsPersistent()) ::_exit(1);
        ::raise(SIGKILL);  // the lock is never released by the store
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The system drops a dead process's lock. A lock that was just a marker file would stay behind
    // and shut the player out for good.
    auto store = Open();
    EXPECT_TRUE(Persistent(*store));
    EXPECT_TRUE(errors_.empty());
}

// --- Killed processes. The child never closes the store: the WAL is all there is.

TEST_F(SqliteStore, SavedValuesSurviveAKillRightAfterSave) {
    const int status = InChild([&] {
        vm::Log log;
        auto store = vm::KeyValueStore::OpenFile(File(), log);
        store->SetInt("coins", 1234);
        store->SetFloat("volume", 0.3f);
        store->SetString("隐私", "agreed");
        // An exit code in place of the signal tells the parent that the child failed before the
        // part being tested.
        if (!store->Save()) ::_exit(2);
        ::raise(SIGKILL);
        ::_exit(3);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Makes sure the test covers what it is meant to: a clean close would have removed the -wal,
    // and the values would be read from the main file.
    ASSERT_TRUE(fs::exists(WithSuffix(File(), "-wal")));  // the store was not closed
    EXPECT_GT(fs::file_size(WithSuffix(File(), "-wal")), 0u);

    // Opening makes SQLite replay the -wal, which is where the saved values are.
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins"), 1234);
    EXPECT_EQ(store->GetFloat("volume"), 0.3f);
    EXPECT_EQ(store->GetString("隐私"), "agreed");
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SqliteStore, SavedValuesSurviveAnExitWithoutClose) {
    const int status = InChild([&] {
        vm::Log log;
        auto store = vm::KeyValueStore::OpenFile(File(), log);
        store->SetInt("level", 9);
        store->Save();
        // The second save holds both the wipe and the new value. Reading 10 afterwards shows that
        // it arrived complete and in order, on top of a first save that was itself still in the
        // -wal.
        store->DeleteAll();
        store->SetInt("level", 10);
        ::_exit(store->Save() ? 0 : 2);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(Open()->GetInt("level"), 10);
}

TEST_F(SqliteStore, AKilledProcessLosesOnlyWhatItDidNotSave) {
    const int status = InChild([&] {
        vm::Log log;
        auto store = vm::KeyValueStore::OpenFile(File(), log);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        if (!store->Save()) ::_exit(2);
        // An overwrite, a new key and a delete, all unsaved. They existed only in the killed
        // process, so the parent must find the state of the last save.
        store->SetInt("a", 100);
        store->SetInt("c", 3);
        store->DeleteKey("b");
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    auto store = Open();
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_FALSE(store->HasKey("c"));
}

// --- Disk full, simulated with a file size limit in a child process.

// In the child: saves level=1, then tries to save level=2 and a big value with files capped at
// 64 KiB, which fails. Exits with a code naming the first thing that went wrong, or runs `then`.
template <class Then>
int FailASaveInChild(const fs::path& file, Then then) {
    return InChild([&] {
        vm::Log log;
        auto store = vm::KeyValueStore::OpenFile(file, log);
        store->SetInt("level", 1);
        if (!store->Save()) ::_exit(10);
        store->SetInt("level", 2);
        // 1 << 20 bytes is 1 MiB, sixteen times the limit set below, so the save must run into it.
        store->SetString("big", std::string(1 << 20, 'b'));
        ::signal(SIGXFSZ, SIG_IGN);
        // By default a write past the limit kills the process with SIGXFSZ. With the signal
        // ignored the write returns an error, much as on a full disk, and the store gets to handle
        // it.
        rlimit original{};
        ::getrlimit(RLIMIT_FSIZE, &original);
        rlimit capped = original;
        // Only the soft limit is lowered. The hard one stays, so a process without privileges may
        // raise the limit again afterwards.
        capped.rlim_cur = 64 * 1024;
        if (::setrlimit(RLIMIT_FSIZE, &capped) != 0) ::_exit(11);
        if (store->Save()) ::_exit(12);
        if (!log.Contains("failed") || !log.Contains("retries")) ::_exit(13);
        // The failed save must not have cost the running game its new values.
        if (store->GetInt("level") != 2 || store->GetString("big").size() != (1u << 20)) ::_exit(14);
        if (::setrlimit(RLIMIT_FSIZE, &original) != 0) ::_exit(15);
        // The limit is lifted by now, so `then` may save again. The kill after it stands for
        // success and also keeps the store from closing cleanly, so the parent sees just what the
        // saves left behind.
        then(*store);
        ::raise(SIGKILL);
    });
}

TEST_F(SqliteStore, AFailedSaveWritesNothing) {
    const int status = FailASaveInChild(File(), [](vm::KeyValueStore&) {});
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    auto store = Open();
    // The small change to level 2 would have fitted under the limit, but it shared a save with the
    // big value. Finding 1 shows that a save is written whole or not at all.
    EXPECT_EQ(store->GetInt("level"), 1);
    EXPECT_FALSE(store->HasKey("big"));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SqliteStore, ALaterSaveRetriesWhatAFailedSaveKept) {
    const int status = FailASaveInChild(File(), [](vm::KeyValueStore& store) {
        // Nothing is set again here: the save has only the changes the failed one kept pending,
        // and both must arrive.
        if (!store.Save()) ::_exit(20);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    auto store = Open();
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_EQ(store->GetString("big"), std::string(1 << 20, 'b'));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
