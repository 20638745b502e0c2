// Identity of engine objects (game objects and components) and the weak handles that refer to
// them. Every object holds a slot in one table; a handle reads as null once its target has been
// destroyed, so nothing dangles. Objects are made and destroyed on the game thread only.
#pragma once

#include "platform/core/Handle.h"

#include <type_traits>

namespace vm {

class Object;

/// The table of live objects: a slot per object, freed (with a new generation) when it goes.
SlotMap<Object*>& ObjectTable();

class Object {
public:
    Object() : handle_(ObjectTable().Insert(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectTable().Erase(handle_); }

    /// This object's handle; it reads as dead once the object is gone.
    Handle handle() const { return handle_; }
    static bool Alive(Handle h) { return ObjectTable().Contains(h); }

private:
    Handle handle_;
};

/// Weak handle to a game object or component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) handle_ = static_cast<const Object*>(target)->handle();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return ptr_ && Object::Alive(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    Handle handle() const { return handle_; }

private:
    T* ptr_ = nullptr;
    Handle handle_;
};

}  // namespace vm
