// Registry of component types: the name content and the driver use, a factory, the fields that
// content binds and the operations reachable by name (delayed calls, messages, native answers).
#pragma once

#include "platform/core/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <type_traits>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vm {

class Component;
class FieldContext;
class GameObject;
class Log;

/// The numbers a numeric field takes from content; a number outside is refused with a line and the
/// field keeps its value.
struct FieldRange {
    double min = 0;
    double max = 0;
};
/// Durations and delays in seconds: never negative, at most a day.
inline constexpr FieldRange kSeconds{0, 86400};
/// False only for a number outside `range`; values of other kinds are left to the field's reader.
bool NumberInRange(const nlohmann::json& j, const FieldRange& range);

struct FieldInfo {
    std::string name;
    /// Sets the field from content; returns false when the value has the wrong form.
    std::function<bool(Component&, const nlohmann::json&, FieldContext&)> read;
    /// The field's value as text (driver, debugger).
    std::function<std::string(const Component&)> show;
    /// For links: the object the field refers to (null when unset or gone).
    std::function<GameObject*(const Component&)> object;
    /// For lists of links: how many elements the list has, and the object element `i` refers to
    /// (null when unset, gone or past the end). Default-initialised, so the brace initialisers
    /// that list only the members above stay complete.
    std::function<std::size_t(const Component&)> size{};
    std::function<GameObject*(const Component&, std::size_t)> element{};
    /// For numbers: what content may set (the type's own range unless the field declares one).
    std::optional<FieldRange> range{};
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  ///< null for abstract types
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, OperationInfo> operations;

    /// Operation by name, searching base types too.
    const OperationInfo* FindOperation(std::string_view op) const;
    const FieldInfo* FindField(std::string_view field) const;
    /// True when this type is `other` or derives from it.
    bool Is(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Global();

    /// The entry of T, registered on first use from T::kTypeName, T::Super and T::Describe.
    template <class T>
    static const TypeInfo& Of();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

    TypeInfo& Add(std::unique_ptr<TypeInfo> info);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace vm

namespace vm {

/// How a field type is read from content and shown as text; specialised in Fields.h.
template <class T, class = void>
struct FieldTraits;
/// Converts a named operation's argument to the operation's parameter type, logging a refused
/// one under `what` (Fields.h).
template <class A>
A ArgFromValue(const Value& v, Log& log, std::string_view what);
/// The log of the engine the component lives in.
Log& LogOf(const Component& c);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Binds a data member by name for content and the driver.
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                return FieldTraits<F>::Read(static_cast<T&>(c).*member, j, ctx);
            },
            [member](const Component& c) { return FieldTraits<F>::Show(static_cast<const T&>(c).*member); },
            nullptr});
        if constexpr (requires(const F& f) { FieldTraits<F>::Object(f); })
            info_.fields.back().object = [member](const Component& c) {
                return FieldTraits<F>::Object(static_cast<const T&>(c).*member);
            };
        if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>)
            info_.fields.back().range = FieldRange{static_cast<double>(std::numeric_limits<F>::lowest()),
                                                   static_cast<double>(std::numeric_limits<F>::max())};
        if constexpr (requires(const F& f, std::size_t i) { FieldTraits<F>::Element(f, i); }) {
            info_.fields.back().size = [member](const Component& c) {
                return (static_cast<const T&>(c).*member).size();
            };
            info_.fields.back().element = [member](const Component& c, std::size_t i) {
                return FieldTraits<F>::Element(static_cast<const T&>(c).*member, i);
            };
        }
        return *this;
    }

    /// Binds a numeric data member that content may set only within `range` (e.g. kSeconds).
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member, FieldRange range) {
        static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a range bounds a number");
        field(name, member);
        FieldInfo& f = info_.fields.back();
        f.range = range;
        f.read = [read = std::move(f.read), range](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            return NumberInRange(j, range) && read(c, j, ctx);
        };
        return *this;
    }

    /// Makes a member function with no or one parameter reachable by name.
    template <class Owner, class R, class... A>
    TypeBuilder& op(const char* name, R (Owner::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "named operations take at most one argument");
        static_assert(std::is_base_of_v<Owner, T>);
        if constexpr (sizeof...(A) == 0)
            info_.operations[name] =
                OperationInfo{name, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }};
        else
            info_.operations[name] = OperationInfo{
                name, [fn, what = std::string(T::kTypeName) + "." + name](Component& c, const Value& v) {
                    (static_cast<T&>(c).*fn)(ArgFromValue<std::decay_t<A>...>(v, LogOf(c), what));
                }};
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

template <class T>
const TypeInfo& TypeRegistry::Of() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        if (const TypeInfo* known = Global().Find(std::type_index(typeid(T)))) return *known;
        auto entry = std::make_unique<TypeInfo>();
        entry->name = T::kTypeName;
        entry->type = typeid(T);
        if constexpr (!std::is_same_v<T, typename T::Super>) entry->base = &Of<typename T::Super>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            entry->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        TypeInfo& added = Global().Add(std::move(entry));
        if constexpr (requires(TypeBuilder<T> & b) { T::Describe(b); }) {
            TypeBuilder<T> builder(added);
            T::Describe(builder);
        }
        return added;
    }();
    return info;
}

/// Touches each type so that content can find it by name.
template <class... T>
void RegisterTypes() {
    (TypeRegistry::Of<T>(), ...);
}

}  // namespace vm

/// Declares a component class to the registry: its name, its base and its type entry.
#define VM_COMPONENT(Class, Base)                    \
public:                                              \
    using Super = Base;                              \
    static constexpr const char* kTypeName = #Class; \
    const ::vm::TypeInfo& Type() const override { return ::vm::TypeRegistry::Of<Class>(); }
