#include "platform/core/Log.h"

#include <algorithm>

namespace vm {

void Log::Write(LogLevel level, std::string line) {
    if (sink_) sink_(level, line);
    lines_.push_back(std::move(line));
    ++written_;
    while (lines_.size() > capacity_) lines_.pop_front();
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
