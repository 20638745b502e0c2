#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace vm {

GameObject::GameObject(Engine& engine, std::string name)
    : name(std::move(name)), engine_(engine), transform_(*this) {}

GameObject::~GameObject() = default;

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    if (destroying_) {
        // Its Awake would run on an object that is already going, and the engine may be walking
        // this very list in the object's destroy callbacks.
        engine_.log().Warning("AddComponent " + component->Type().name + " refused: '" + name +
                              "' is being destroyed");
        return nullptr;
    }
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    engine_.Register(*c);
    return c;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    OnParentChanged();
}

void GameObject::OnParentChanged() {
    const Transform* parent = transform_.parent();
    // Callbacks that reparent while the tree is walked wait until the walk is over.
    Engine::Lock lock(engine_);
    RefreshActive(parent ? parent->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        engine_.NotifyActiveChanged(*this, now);
    }
    // Children are visited after the parent's callbacks; copy since a callback may reparent.
    const auto children = transform_.children();
    for (Transform* child : children) child->gameObject().RefreshActive(activeInHierarchy_);
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->destroying()) continue;
        for (const TypeInfo* t = &c->Type(); t; t = t->base)
            if (t->name == typeName) return c.get();
    }
    return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const Value& arg, bool requireReceiver) {
    bool received = false;
    if (activeInHierarchy_ && !staged_) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroying()) continue;
            if (const OperationInfo* op = c.Type().FindOperation(method)) {
                received = true;
                op->call(c, arg);
            }
        }
    }
    if (!received && requireReceiver)
        engine_.log().Error("SendMessage " + std::string(method) + " has no receiver! (" + name + ")");
    return received;
}

}  // namespace vm
