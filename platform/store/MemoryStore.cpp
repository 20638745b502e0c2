/*
 * Holds typed values in a map and serves them through the store interface with nothing behind it
 * on disk. StoreValues does the work: lookups go through the variant's held type, and its Set and
 * Erase report whether anything changed. MemoryStore forwards to it and drops those reports, since
 * it has no save to prepare; a store that does save can use them to track changed keys.
 */
#include "platform/store/MemoryStore.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace vm {

namespace {

// Same type and same bits: floats compare by their bits, so -0.0 differs from 0.0 and a NaN
// equals itself. Used only to skip marking a store dirty when a Set changes nothing.
bool SameValue(const StoreValues::Value& a, const StoreValues::Value& b) {
    // Must come first: std::get<float>(b) below throws when b holds another type.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

int StoreValues::GetInt(const std::string& key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // get_if gives null for another type, so a key holding the float 7.0 reads here as the
    // fallback, not as 7.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float StoreValues::GetFloat(const std::string& key, float fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string StoreValues::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

bool StoreValues::Set(const std::string& key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
        return true;
    }
    // Setting 5 over 5 stops here and returns false; setting 5.0f over the int 5 goes on and
    // changes the key's type.
    if (SameValue(it->second, value)) return false;
    it->second = std::move(value);
    return true;
}

bool StoreValues::Erase(const std::string& key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

int MemoryStore::GetInt(const std::string& key, int fallback) const { return values_.GetInt(key, fallback); }

float MemoryStore::GetFloat(const std::string& key, float fallback) const {
    return values_.GetFloat(key, fallback);
}

std::string MemoryStore::GetString(const std::string& key, const std::string& fallback) const {
    return values_.GetString(key, fallback);
}

// The result of Set is dropped in these three: without a file there are no dirty keys to note.
void MemoryStore::SetInt(const std::string& key, int value) { values_.Set(key, value); }
void MemoryStore::SetFloat(const std::string& key, float value) { values_.Set(key, value); }
void MemoryStore::SetString(const std::string& key, const std::string& value) { values_.Set(key, value); }

bool MemoryStore::HasKey(const std::string& key) const { return values_.Has(key); }
void MemoryStore::DeleteKey(const std::string& key) { values_.Erase(key); }
void MemoryStore::DeleteAll() { values_.Clear(); }

bool MemoryStore::Save() { return true; }

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() { return std::make_unique<MemoryStore>(); }

}  // namespace vm
