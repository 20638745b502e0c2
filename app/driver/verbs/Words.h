// Reading a script's words as numbers: the whole word must be the number, or there is none.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace vm {

inline std::optional<int> WordInt(const std::string& s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

inline std::optional<float> WordFloat(const std::string& s) {
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace vm
