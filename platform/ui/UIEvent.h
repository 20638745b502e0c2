// A UI event (a button's click): listeners added in code plus calls bound in content to a named
// operation of a component ({"target": path, "type": component type, "op": operation}).
#pragma once

#include "platform/core/Fields.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {

class UIEvent {
public:
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Persistent (content) calls first, then code listeners, in the order they were added.
    void Invoke() const;
    std::size_t listenerCount() const { return listeners_.size() + bound_.size(); }

    struct BoundCall {
        Ref<Component> target;
        std::string op;
    };
    std::vector<BoundCall>& bound() { return bound_; }
    const std::vector<BoundCall>& bound() const { return bound_; }

private:
    std::vector<std::function<void()>> listeners_;
    std::vector<BoundCall> bound_;
};

template <>
struct FieldTraits<UIEvent> {
    static bool Read(UIEvent& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(const UIEvent& f);
};

}  // namespace vm
