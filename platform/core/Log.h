// Debug log of one engine: a ring of the latest lines that tests and the driver search, plus an
// optional sink (console, file) that sees every line as it is written. Lines and the ring are
// bounded, since many lines carry text from outside (native answers, content, the network).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

enum class LogLevel { Debug, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    /// Longest line kept or passed to the sink, in bytes; the rest is cut, with a note of how much.
    static constexpr std::size_t kMaxLineBytes = 2048;
    static constexpr std::size_t kDefaultLines = 8192;
    static constexpr std::size_t kDefaultBytes = std::size_t{4} << 20;

    /// The ring holds at most `capacity` lines and `maxBytes` of their text (the latest line always).
    explicit Log(std::size_t capacity = kDefaultLines, std::size_t maxBytes = kDefaultBytes)
        : capacity_(capacity), maxBytes_(maxBytes) {}

    void Debug(std::string line) { Write(LogLevel::Debug, std::move(line)); }
    void Warning(std::string line) { Write(LogLevel::Warning, std::move(line)); }
    void Error(std::string line) { Write(LogLevel::Error, std::move(line)); }
    void Write(LogLevel level, std::string line);

    /// True when a line still in the ring contains `text`.
    bool Contains(std::string_view text) const;
    /// Number of lines in the ring that contain `text`.
    std::size_t Count(std::string_view text) const;
    /// Lines written since `mark` (a value of `Written()`), as far as the ring still holds them.
    std::vector<std::string> Since(std::size_t mark) const;
    std::size_t Written() const { return written_; }
    const std::deque<std::string>& Lines() const { return lines_; }
    /// Bytes of text the ring holds now.
    std::size_t Bytes() const { return bytes_; }

    void SetSink(Sink sink) { sink_ = std::move(sink); }

private:
    std::size_t capacity_;
    std::size_t maxBytes_;
    std::size_t written_ = 0;
    std::size_t bytes_ = 0;
    std::deque<std::string> lines_;
    Sink sink_;
};

}  // namespace vm
