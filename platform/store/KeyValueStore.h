// Persistent key-value store of the player's progress: int, float and string values by key.
// Reads come from memory; Save() makes every change so far durable in one transaction.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <filesystem>

namespace vm {

class Log;

enum class StoreType { None, Int, Float, String };

class KeyValueStore {
public:
    /// Does not save: changes since the last Save() are dropped, as when the process is killed.
    virtual ~KeyValueStore() = default;

    /// Missing keys, or keys holding another type, read as `fallback` (by default 0, 0.0f, "").
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual bool HasKey(const std::string& key) const = 0;
    /// The type the key holds, None when missing (the driver prints values by it).
    StoreType TypeOf(const std::string& key) const;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    /// Writes every change since the last save; after it returns a killed process loses nothing.
    /// Returns false (with a log line) when the disk refused; the values stay in memory.
    virtual bool Save() = 0;

    /// A store that lives only in memory (unit tests).
    static std::unique_ptr<KeyValueStore> InMemory();
    /// A store in the SQLite file `file`. An unreadable file is moved aside with a log line and a
    /// fresh store starts, so the game always starts (details: SqliteStore.h). `log` must outlive
    /// the store.
    static std::unique_ptr<KeyValueStore> OpenFile(const std::filesystem::path& file, Log& log);
};

}  // namespace vm
