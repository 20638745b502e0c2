// What the game may ask of the device: its system language and memory size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vm {

struct Device {
    /// The system language tag as the device reports it ("zh_CN.UTF-8", "en-US", "ja").
    std::string language = "en";
    std::uint64_t memoryMegabytes = 0;

    /// The tag from `override` when given, else LC_ALL, LC_MESSAGES, LANG, LANGUAGE (first
    /// one set and not "C"/"POSIX"); memory from the operating system.
    static Device FromEnvironment(const std::optional<std::string>& languageOverride = std::nullopt);
};

}  // namespace vm
