// The in-memory half of every store: a typed table of values by key, and MemoryStore, a
// KeyValueStore that has nothing else (unit tests, and nothing to save).
#pragma once

#include "platform/store/KeyValueStore.h"

#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace vm {

/// Values by key; one key holds one type. Reading a missing key, or one holding another type,
/// gives the fallback. No conversions: an int key read as float is the fallback, not the int.
class StoreValues {
public:
    using Value = std::variant<int, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    int GetInt(const std::string& key, int fallback) const;
    float GetFloat(const std::string& key, float fallback) const;
    std::string GetString(const std::string& key, const std::string& fallback) const;

    /// Stores `value` under `key`, replacing whatever the key held. Returns false when the key
    /// already held exactly this value (same type, same bits), so nothing changed.
    bool Set(const std::string& key, Value value);
    /// Returns true when the key existed.
    bool Erase(const std::string& key);
    void Clear() { values_.clear(); }

    bool Has(const std::string& key) const { return values_.find(key) != values_.end(); }
    std::size_t Size() const { return values_.size(); }
    const Map& All() const { return values_; }

private:
    Map values_;
};

/// A store that lives only in memory. Save() has nothing to write and returns true.
class MemoryStore final : public KeyValueStore {
public:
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

private:
    StoreValues values_;
};

}  // namespace vm
