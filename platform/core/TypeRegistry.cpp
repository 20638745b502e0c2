/*
 * Owns the type entries and looks them up by name or C++ type; operation and field lookups then
 * climb from a type through its bases. Add stores the entry first and indexes it by plain pointer,
 * so an entry must stay alive at its address.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Component.h"

#include <nlohmann/json.hpp>

namespace vm {

bool NumberInRange(const nlohmann::json& j, const FieldRange& range) {
    if (!j.is_number()) return true;
    const double v = j.get<double>();
    // Both ends count: kSeconds accepts 0 and 86400 but refuses 86401.
    return v >= range.min && v <= range.max;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
    // The most derived type comes first, so its operation hides a base's with the same name.
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t->operations.empty()) continue;
        auto it = t->operations.find(std::string(op));
        if (it != t->operations.end()) return &it->second;
    }
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

bool TypeInfo::Is(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

Log& LogOf(const Component& c) { return c.log(); }

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo& added = *types_.emplace_back(std::move(info));
    // A second entry with the same name replaces the first in this index, though `types_` keeps
    // both.
    byName_[added.name] = &added;
    byType_[added.type] = &added;
    return added;
}

}  // namespace vm
