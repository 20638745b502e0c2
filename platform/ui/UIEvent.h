// UI events: a button's click and a slider's value change. Each keeps listeners added in code plus
// calls bound in content to a named operation of a component ({"target": path, "type": component
// type, "op": operation, optionally "arg": a number, text or bool the operation always receives}).
#pragma once

#include "platform/core/Fields.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {

/// A call bound in content: operation `op` of the component `target`.
struct UIBoundCall {
    Ref<Component> target;
    std::string op;
    /// Given in content: passed instead of the event's own value (one handler for many buttons).
    Value arg;
};

class UIEvent {
public:
    using BoundCall = UIBoundCall;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Persistent (content) calls first, then code listeners, in the order they were added.
    void Invoke() const;
    std::size_t listenerCount() const { return listeners_.size() + bound_.size(); }

    std::vector<BoundCall>& bound() { return bound_; }
    const std::vector<BoundCall>& bound() const { return bound_; }

private:
    std::vector<std::function<void()>> listeners_;
    std::vector<BoundCall> bound_;
};

/// An event with a number (a slider's new value); bound operations receive it as their argument.
class UIFloatEvent {
public:
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Persistent (content) calls first, then code listeners, in the order they were added.
    void Invoke(float value) const;
    std::size_t listenerCount() const { return listeners_.size() + bound_.size(); }

    std::vector<UIBoundCall>& bound() { return bound_; }
    const std::vector<UIBoundCall>& bound() const { return bound_; }

private:
    std::vector<std::function<void(float)>> listeners_;
    std::vector<UIBoundCall> bound_;
};

/// Reads content calls into `calls`; targets resolve once the whole file is built. False when an
/// entry has the wrong form (that entry is left without a target).
bool ReadBoundCalls(std::vector<UIBoundCall>& calls, const nlohmann::json& j, FieldContext& ctx);

template <>
struct FieldTraits<UIEvent> {
    static bool Read(UIEvent& f, const nlohmann::json& j, FieldContext& ctx) {
        return ReadBoundCalls(f.bound(), j, ctx);
    }
    static std::string Show(const UIEvent& f) { return std::to_string(f.listenerCount()) + " listeners"; }
};

template <>
struct FieldTraits<UIFloatEvent> {
    static bool Read(UIFloatEvent& f, const nlohmann::json& j, FieldContext& ctx) {
        return ReadBoundCalls(f.bound(), j, ctx);
    }
    static std::string Show(const UIFloatEvent& f) {
        return std::to_string(f.listenerCount()) + " listeners";
    }
};

}  // namespace vm
