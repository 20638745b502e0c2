// A bounded queue between the room client's I/O thread and the main thread. When full, the
// oldest droppable item (a stream update: the next one supersedes it) goes first; only when none
// is left is the new item refused. Pushing never waits for the other side.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace vm::net {

template <class T>
class NetQueue {
public:
    explicit NetQueue(std::size_t limit) : limit_(limit < 1 ? 1 : limit) {}

    /// False when the item was refused (full of items that may not be dropped).
    bool Push(T item, bool droppable) {
        std::lock_guard lock(mutex_);
        if (items_.size() >= limit_) {
            if (droppableCount_ > 0) {
                for (auto it = items_.begin(); it != items_.end(); ++it) {
                    if (it->droppable) {
                        items_.erase(it);
                        --droppableCount_;
                        ++dropped_;
                        break;
                    }
                }
            } else if (droppable) {
                ++dropped_;
                return false;
            } else {
                ++refused_;
                return false;
            }
        }
        items_.push_back(Entry{std::move(item), droppable});
        if (droppable) ++droppableCount_;
        return true;
    }

    std::optional<T> Pop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        Entry e = std::move(items_.front());
        items_.pop_front();
        if (e.droppable) --droppableCount_;
        return std::move(e.item);
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
        droppableCount_ = 0;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    /// Droppable items dropped, and other items refused, since the last call.
    std::pair<std::size_t, std::size_t> TakeLosses() {
        std::lock_guard lock(mutex_);
        return {std::exchange(dropped_, 0), std::exchange(refused_, 0)};
    }

private:
    struct Entry {
        T item;
        bool droppable = false;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> items_;
    std::size_t limit_;
    std::size_t droppableCount_ = 0;
    std::size_t dropped_ = 0;
    std::size_t refused_ = 0;
};

}  // namespace vm::net
