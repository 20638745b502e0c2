// The engine's value type: the one optional argument of a message or a named operation.
#pragma once

#include <string>
#include <variant>

namespace vm {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

inline bool HasValue(const Value& v) { return !std::holds_alternative<std::monostate>(v); }

/// Reads the value as T when it holds one (ints widen to float), otherwise `fallback`.
template <class T>
T ValueAs(const Value& v, T fallback = {}) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    }
    return fallback;
}

std::string ValueText(const Value& v);

}  // namespace vm
