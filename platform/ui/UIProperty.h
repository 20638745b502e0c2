// Content binding of values that go through a setter (clamped numbers, derived rectangle edges),
// for UI types whose state must stay consistent however it is written.
#pragma once

#include "platform/core/Fields.h"

namespace vm {

/// Binds field `name` to a getter and a setter. With `deferred` the setter runs after the whole
/// file is built (plain fields and links already in place), whatever the order of the keys.
template <class T, class V>
void AddProperty(TypeBuilder<T>& t, const char* name, V (T::*get)() const, void (T::*set)(V),
                 bool deferred = false) {
    t.info().fields.push_back(FieldInfo{
        name,
        [get, set, deferred](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            T& self = static_cast<T&>(c);
            V value = (self.*get)();
            if (!FieldTraits<V>::Read(value, j, ctx)) return false;
            if (deferred)
                ctx.Defer([&self, set, value] { (self.*set)(value); });
            else
                (self.*set)(value);
            return true;
        },
        [get](const Component& c) { return FieldTraits<V>::Show((static_cast<const T&>(c).*get)()); },
        nullptr});
}

}  // namespace vm
