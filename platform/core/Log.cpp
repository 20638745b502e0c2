#include "platform/core/Log.h"

#include <algorithm>
#include <utility>

namespace vm {

namespace {

/// Cuts `line` to at most Log::kMaxLineBytes, on a UTF-8 character boundary, noting what was cut.
void Shorten(std::string& line) {
    if (line.size() <= Log::kMaxLineBytes) return;
    const std::size_t total = line.size();
    std::string note = " [" + std::to_string(total) + " bytes, cut]";
    std::size_t keep = Log::kMaxLineBytes - note.size();
    // Continuation bytes are 10xxxxxx: back up to the first byte of the character.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
    // A new string: cutting the old one in place would keep its whole buffer alive in the ring.
    std::string cut(line, 0, keep);
    cut += note;
    line = std::move(cut);
}

}  // namespace

void Log::Write(LogLevel level, std::string line) {
    Shorten(line);
    if (sink_) sink_(level, line);
    bytes_ += line.size();
    lines_.push_back(std::move(line));
    ++written_;
    while (lines_.size() > capacity_ || (bytes_ > maxBytes_ && lines_.size() > 1)) {
        bytes_ -= lines_.front().size();
        lines_.pop_front();
    }
}

bool Log::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

std::size_t Log::Count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

std::vector<std::string> Log::Since(std::size_t mark) const {
    const std::size_t first = written_ - lines_.size();
    const std::size_t from = std::max(mark, first) - first;
    return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines_.size())), lines_.end()};
}

}  // namespace vm
