#include "platform/ui/UIEvent.h"

#include "platform/core/Engine.h"

namespace vm {

void UIEvent::Invoke() const {
    const auto bound = bound_;
    const auto listeners = listeners_;  // a listener may rewire the event
    for (const BoundCall& b : bound) {
        Component* c = b.target.get();
        if (!c) continue;
        if (const OperationInfo* op = c->Type().FindOperation(b.op)) op->call(*c, {});
        else c->log().Error("UI event: " + c->Type().name + " has no operation " + b.op);
    }
    for (const auto& fn : listeners) fn();
}

bool FieldTraits<UIEvent>::Read(UIEvent& f, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_array()) return false;
    f.bound().clear();
    f.bound().resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& call = j[i];
        if (!call.is_object() || !call.contains("target") || !call["target"].is_string() || !call.contains("type") ||
            !call["type"].is_string() || !call.contains("op") || !call["op"].is_string()) {
            ok = false;
            continue;
        }
        f.bound()[i].op = call["op"].get<std::string>();
        ctx.Defer([&f, i, &ctx, path = call["target"].get<std::string>(), type = call["type"].get<std::string>()] {
            GameObject* o = ctx.ResolveObject(path);
            Component* c = o ? o->GetComponentByName(type) : nullptr;
            if (!c) ctx.Warn("event target " + type + " at '" + path + "' not found");
            f.bound()[i].target = c;
        });
    }
    return ok;
}

std::string FieldTraits<UIEvent>::Show(const UIEvent& f) { return std::to_string(f.listenerCount()) + " listeners"; }

}  // namespace vm
