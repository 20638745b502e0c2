/*
 * Fires UI events and reads their content-bound calls. Reading happens in two stages: names and
 * arguments are stored at once, while target links are filled in by deferred work. Invoking runs
 * the bound operations first and the code listeners after them.
 */
#include "platform/ui/UIEvent.h"

#include "platform/core/Engine.h"

namespace vm {

namespace {

// Operations are looked up by name on the target's type at each call. A missing target is skipped
// silently, a missing operation is logged, and the remaining calls still run.
void InvokeBound(const std::vector<UIBoundCall>& calls, const Value& arg) {
    for (const UIBoundCall& b : calls) {
        Component* c = b.target.get();
        if (!c) continue;
        if (const OperationInfo* op = c->Type().FindOperation(b.op))
            op->call(*c, HasValue(b.arg) ? b.arg : arg);
        else
            c->log().Error("UI event: " + c->Type().name + " has no operation " + b.op);
    }
}

}  // namespace

void UIEvent::Invoke() const {
    // Iterating over copies keeps the loops valid if a handler adds or clears listeners; such
    // changes take effect from the next Invoke.
    const auto bound = bound_;
    const auto listeners = listeners_;  // a listener may rewire the event
    InvokeBound(bound, {});
    for (const auto& fn : listeners) fn();
}

void UIFloatEvent::Invoke(float value) const {
    const auto bound = bound_;
    const auto listeners = listeners_;
    InvokeBound(bound, value);
    for (const auto& fn : listeners) fn(value);
}

// The caller must keep `calls` alive and at the same size until the deferred links have run.
bool ReadBoundCalls(std::vector<UIBoundCall>& calls, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_array()) return false;
    calls.clear();
    calls.resize(j.size());  // final size first: the deferred links point into the elements
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& call = j[i];
        if (!call.is_object() || !call.contains("target") || !call["target"].is_string() ||
            !call.contains("type") || !call["type"].is_string() || !call.contains("op") ||
            !call["op"].is_string()) {
            // The entry keeps its place with an empty target, so invoking skips it and the other
            // entries still load.
            ok = false;
            continue;
        }
        calls[i].op = call["op"].get<std::string>();
        if (const auto arg = call.find("arg"); arg != call.end()) {
            if (arg->is_boolean())
                calls[i].arg = arg->get<bool>();
            else if (arg->is_number_integer())
                calls[i].arg = arg->get<int>();
            else if (arg->is_number())
                calls[i].arg = arg->get<float>();
            else if (arg->is_string())
                calls[i].arg = arg->get<std::string>();
            else
                ok = false;  // the call is still made, without an argument
        }
        ctx.Defer([&calls, i, &ctx, path = call["target"].get<std::string>(),
                   type = call["type"].get<std::string>()] {
            GameObject* o = ctx.ResolveObject(path);
            Component* c = o ? o->GetComponentByName(type) : nullptr;
            if (!c) ctx.Warn("event target " + type + " at '" + path + "' not found");
            calls[i].target = c;
        });
    }
    return ok;
}

}  // namespace vm
