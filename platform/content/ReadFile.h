// Files that come from outside the program (content, configuration, driver scripts): read whole
// through one function that refuses what is not a regular file and caps the size, and JSON parsed
// with a bounded nesting depth. Neither throws.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vm {

/// The whole of a file, or why there is none.
struct FileBytes {
    enum class Problem { None, Missing, NotAFile, TooLarge, Unreadable };
    Problem problem = Problem::None;
    std::string bytes;
    /// What is wrong with the file ("is a directory, not a file"), and the same after the path
    /// the file was asked by; both empty when the file was read.
    std::string why;
    std::string error;

    explicit operator bool() const { return problem == Problem::None; }
    bool missing() const { return problem == Problem::Missing; }
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }
};

/// Larger than any file the game ships by two orders of magnitude; what is larger is refused
/// rather than read into memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

/// Reads a regular file (a link to one counts as one) of at most `maxBytes`. A directory, device
/// or pipe is refused without being opened, so nothing blocks and nothing throws.
FileBytes ReadFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxFileBytes);

/// Nesting of arrays and objects allowed in JSON from outside; the game's deepest file uses 17.
/// Deeper JSON is refused before it is parsed: building, copying or printing it recurses once
/// per level.
inline constexpr int kMaxJsonDepth = 64;

/// Parses JSON text (comments allowed). nullopt with `error` set to what is wrong and where
/// ("not valid JSON at line 3, column 7: syntax error ...", "nested deeper than 64 levels").
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr,
                                        int maxDepth = kMaxJsonDepth);

}  // namespace vm
