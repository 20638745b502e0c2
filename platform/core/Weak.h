// Callbacks that belong to a component: kept by a service (a native answer, a UI event), they
// run only while their component lives, so a late answer never reaches a destroyed object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Log.h"

#include <concepts>
#include <utility>

namespace vm {

/// Wraps `fn(self, args...)` into a callable that does nothing once `self` is destroyed.
template <class C, class F>
auto Weak(C* self, F fn) {
    return [ ref = Ref<C>(self), fn = std::move(fn) ](
               auto&&... args) -> void requires std::invocable<const F&, C&, decltype(args)...> {
        if (C* alive = ref.get()) fn(*alive, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace vm
