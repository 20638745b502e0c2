#include "platform/store/KeyValueStore.h"

#include <bit>
#include <climits>
#include <cstdint>

namespace vm {

// A key of another type reads as the fallback, so two different fallbacks tell the type.
StoreType KeyValueStore::TypeOf(const std::string& key) const {
    if (!HasKey(key)) return StoreType::None;
    if (GetInt(key, INT_MIN) == GetInt(key, INT_MAX)) return StoreType::Int;
    // Bits, not ==: a stored NaN never equals itself.
    if (std::bit_cast<std::uint32_t>(GetFloat(key, -1.0f)) ==
        std::bit_cast<std::uint32_t>(GetFloat(key, 1.0f)))
        return StoreType::Float;
    return StoreType::String;
}

}  // namespace vm
