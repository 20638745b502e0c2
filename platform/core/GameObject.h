// A scene object: name, tag, layer, active flag, a transform and the components it owns.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class Component;
class Engine;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Enables or disables the object; components get OnEnable/OnDisable accordingly.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// True once Destroy has been asked for (the object goes at the end of the frame).
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    /// Component whose registered type name (or a base type's name) is `typeName`.
    Component* GetComponentByName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Changes whenever a component is added, marked for destroy or removed, so caches of
    /// "which component does X" can tell when to look again.
    std::uint32_t componentsVersion() const { return componentsVersion_; }

    /// Calls operation `method` on every component that has it. Returns whether any did;
    /// with `requireReceiver` a miss is logged.
    bool SendMessage(std::string_view method, const Value& arg = {}, bool requireReceiver = true);

private:
    friend class Engine;
    friend class Transform;
    friend class Content;
    Component* Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActive(bool parentActive);

    Engine& engine_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t tableIndex_ = 0;  // slot in the engine's object list
    std::uint32_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    bool staged_ = false;  // built by the content loader, not yet awake
};

}  // namespace vm

#include "platform/core/Component.h"

namespace vm {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from vm::Component");
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
        for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* at = &transform_; at; at = at->parent())
        if (T* t = at->gameObject().GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace vm
