// An event with listeners that belong to objects: a listener whose owner is gone is skipped and
// dropped, so a destroyed component is never called back.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vm {

template <class... Args>
class Event {
public:
    using Id = std::uint64_t;

    Id Subscribe(const Object& owner, std::function<void(Args...)> fn) {
        listeners_.push_back({++nextId_, owner.handle(), std::move(fn)});
        return nextId_;
    }
    void Unsubscribe(Id id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }

    void Raise(Args... args) {
        std::erase_if(listeners_, [](const Listener& l) { return !Object::Alive(l.owner); });
        const auto snapshot = listeners_;  // listeners may subscribe or leave while we call
        for (const auto& l : snapshot)
            if (Object::Alive(l.owner)) l.fn(args...);
    }
    std::size_t size() const { return listeners_.size(); }

private:
    struct Listener {
        Id id;
        Handle owner;
        std::function<void(Args...)> fn;
    };
    std::vector<Listener> listeners_;
    Id nextId_ = 0;
};

}  // namespace vm
