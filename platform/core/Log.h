// Debug log of one engine: a ring of the latest lines that tests and the driver search, plus an
// optional sink (console, file) that sees every line as it is written.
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

    explicit Log(std::size_t capacity = 8192) : capacity_(capacity) {}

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

    void SetSink(Sink sink) { sink_ = std::move(sink); }

private:
    std::size_t capacity_;
    std::size_t written_ = 0;
    std::deque<std::string> lines_;
    Sink sink_;
};

}  // namespace vm
