// The one identity scheme of the engine: a slot index with a generation. Objects, components,
// coroutines and tweens are all named by such a handle; a slot's generation moves on when its
// occupant goes, so an old handle reads as dead even after the slot is reused.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace vm {

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 never names anything: a default handle is null

    explicit operator bool() const { return generation != 0; }
    bool operator==(const Handle&) const = default;
    /// One number for hashing and for ids that must fit an integer (coroutine ids).
    std::uint64_t Packed() const { return (std::uint64_t{generation} << 32) | index; }
    static Handle Unpack(std::uint64_t packed) {
        return {static_cast<std::uint32_t>(packed), static_cast<std::uint32_t>(packed >> 32)};
    }
};

struct HandleHash {
    std::size_t operator()(const Handle& h) const noexcept { return std::hash<std::uint64_t>{}(h.Packed()); }
};

/// Values in slots named by handles: insert, look up and erase in O(1); freed slots are reused
/// with a new generation. Pointers to values stay valid only until the next Insert.
template <class T>
class SlotMap {
public:
    Handle Insert(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.used = true;
        ++count_;
        return {index, s.generation};
    }

    T* Get(Handle h) {
        if (h.index >= slots_.size()) return nullptr;
        Slot& s = slots_[h.index];
        return s.used && s.generation == h.generation ? &s.value : nullptr;
    }
    const T* Get(Handle h) const { return const_cast<SlotMap*>(this)->Get(h); }
    bool Contains(Handle h) const { return Get(h) != nullptr; }

    /// Frees the slot; the value is moved out so that its destructor runs after the slot is
    /// consistent again (a destructor may look the map up).
    bool Erase(Handle h) {
        T* v = Get(h);
        if (!v) return false;
        Slot& s = slots_[h.index];
        [[maybe_unused]] T old = std::move(*v);
        s.value = T{};
        s.used = false;
        if (++s.generation == 0) s.generation = 1;  // 0 is the null handle
        free_.push_back(h.index);
        --count_;
        return true;
    }

    std::size_t size() const { return count_; }

private:
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t count_ = 0;
};

}  // namespace vm
