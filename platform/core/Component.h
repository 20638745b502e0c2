// Base of every behaviour on a game object, with the lifecycle the engine drives in this order
// per frame: Awake (on creation), OnEnable, Start (before the first Update), FixedUpdate,
// physics callbacks, Update, delayed calls and coroutines, LateUpdate, OnGUI; OnDisable and
// OnDestroy when it goes.
#pragma once

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Value.h"

#include <string>
#include <string_view>

namespace vm {

class Engine;
class GameObject;
class Transform;
class Log;

class Component : public Object {
public:
    using Super = Component;
    static constexpr const char* kTypeName = "Component";
    virtual const TypeInfo& Type() const { return TypeRegistry::Of<Component>(); }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    Log& log() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool destroying() const { return destroying_; }

    // Delayed calls of this component's own named operations, in game time.
    void Invoke(std::string_view op, float delay);
    void InvokeRepeating(std::string_view op, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view op);
    bool IsInvoking(std::string_view op) const;

    /// Runs `routine` from the next coroutine phase while this component lives and its object
    /// stays active.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Content;

    GameObject* owner_ = nullptr;
    std::size_t liveIndex_ = 0;  // slot in the engine's dispatch list
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroying_ = false;
};

}  // namespace vm
