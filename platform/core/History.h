// The latest entries of an endless record (calls sent, sounds started), with the count of every
// entry ever added: a reader keeps its place by that count while the oldest entries fall away.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

namespace vm {

template <class T>
class History {
public:
    explicit History(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

    void Add(T entry) {
        entries_.push_back(std::move(entry));
        ++added_;
        if (entries_.size() > capacity_) entries_.pop_front();
    }

    /// The entries still kept, oldest first.
    const std::deque<T>& kept() const { return entries_; }
    /// Entries added since the start; the next one gets this number.
    std::size_t added() const { return added_; }
    /// The number of the oldest entry still kept (equal to added() when none is).
    std::size_t firstKept() const { return added_ - entries_.size(); }
    /// Entry number `n`; null once it fell away (or before it was added).
    const T* At(std::size_t n) const {
        return n >= firstKept() && n < added_ ? &entries_[n - firstKept()] : nullptr;
    }
    std::size_t capacity() const { return capacity_; }

private:
    std::size_t capacity_;
    std::size_t added_ = 0;
    std::deque<T> entries_;
};

}  // namespace vm
