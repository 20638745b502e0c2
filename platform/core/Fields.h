// Field binding and named operations of component types: how content values reach fields, how
// fields read as text, and how an operation is called by name with the engine's value type.
#pragma once

#include "platform/content/Picture.h"
#include "platform/core/Fail.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace vm {

struct AudioClip;

/// What a field reader may ask of the loader: links resolve after the whole file is built.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// Object at a "/"-separated path of names from the top of the file being loaded.
    virtual GameObject* ResolveObject(std::string_view path) = 0;
    virtual void Defer(std::function<void()> link) = 0;
    virtual void Warn(const std::string& what) = 0;
    virtual Picture LoadPicture(const std::string& path) = 0;
    /// A resource file's JSON ("Materials/Ginger"); null when missing.
    virtual const nlohmann::json* LoadJson(const std::string& path) = 0;
    /// A sound clip by name; null (logged where it is looked up) when missing or out of reach.
    virtual std::shared_ptr<const AudioClip> LoadClip(const std::string&) { return nullptr; }
};

/// True when `j` is a whole number that T holds as it is (no wrapping, no truncation).
template <class T>
bool FitsInteger(const nlohmann::json& j) {
    if (j.is_number_unsigned()) return std::in_range<T>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return std::in_range<T>(j.get<std::int64_t>());
    return false;
}

/// True when `j` is a number that T holds (converting a larger one is undefined).
template <class T>
bool FitsFloat(const nlohmann::json& j) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    return std::isfinite(v) && std::abs(v) <= static_cast<double>(std::numeric_limits<T>::max());
}

/// VM_FAIL_IF through a content build: the line also names the file and the object being built.
inline void Refuse(FieldContext& ctx, const char* file, int line, std::string_view what) {
    ctx.Warn(std::string(what) + RefusalSite(file, line));
}

// FieldTraits<T> (declared with the registry) is specialised below for each bindable field type.

template <>
struct FieldTraits<bool> {
    static bool Read(bool& f, const nlohmann::json& j, FieldContext&) {
        if (j.is_boolean())
            f = j.get<bool>();
        else if (j.is_number_integer())
            f = j.get<long long>() != 0;
        else
            return false;
        return true;
    }
    static std::string Show(bool f) { return f ? "true" : "false"; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& f, const nlohmann::json& j, FieldContext&) {
        if (!FitsInteger<T>(j)) return false;
        f = j.get<T>();
        return true;
    }
    static std::string Show(T f) { return std::to_string(f); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(T& f, const nlohmann::json& j, FieldContext&) {
        if (!FitsInteger<int>(j)) return false;
        f = static_cast<T>(j.get<int>());
        return true;
    }
    static std::string Show(T f) { return std::to_string(static_cast<int>(f)); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(T& f, const nlohmann::json& j, FieldContext&) {
        if (!FitsFloat<T>(j)) return false;
        f = j.get<T>();
        return true;
    }
    static std::string Show(T f) { return fmt::format("{}", f); }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(std::string& f, const nlohmann::json& j, FieldContext&) {
        if (!j.is_string()) return false;
        f = j.get<std::string>();
        return true;
    }
    static std::string Show(const std::string& f) { return f; }
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(V& f, const nlohmann::json& j, FieldContext&) {
        if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) return false;
        V read;  // a bad element leaves the field as it was
        for (glm::length_t i = 0; i < N; ++i) {
            if (!FitsFloat<float>(j[static_cast<std::size_t>(i)])) return false;
            read[i] = j[static_cast<std::size_t>(i)].get<float>();
        }
        f = read;
        return true;
    }
    static std::string Show(const V& f) {
        std::string s = "(";
        for (glm::length_t i = 0; i < N; ++i) s += fmt::format("{}{}", i ? ", " : "", f[i]);
        return s + ")";
    }
};

template <>
struct FieldTraits<Picture> {
    static bool Read(Picture& f, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_null()) {
            f = Picture{};
            return true;
        }
        if (!j.is_string()) return false;
        f = ctx.LoadPicture(j.get<std::string>());
        return true;
    }
    static std::string Show(const Picture& f) { return f ? f.name : "null"; }
};

template <>
struct FieldTraits<Ref<GameObject>> {
    static bool Read(Ref<GameObject>& f, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_null()) {
            f = nullptr;
            return true;
        }
        if (!j.is_string()) return false;
        ctx.Defer([&f, &ctx, path = j.get<std::string>()] {
            GameObject* o = ctx.ResolveObject(path);
            if (!o) ctx.Warn("no object at path '" + path + "'");
            f = o;
        });
        return true;
    }
    static std::string Show(const Ref<GameObject>& f) { return f ? f->name : "null"; }
    static GameObject* Object(const Ref<GameObject>& f) { return f.get(); }
};

/// A link to a component: the path of its object; the field's type picks the component.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(Ref<T>& f, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_null()) {
            f = nullptr;
            return true;
        }
        if (!j.is_string()) return false;
        ctx.Defer([&f, &ctx, path = j.get<std::string>()] {
            GameObject* o = ctx.ResolveObject(path);
            T* c = o ? o->GetComponent<T>() : nullptr;
            if (!c) ctx.Warn("no " + std::string(T::kTypeName) + " at path '" + path + "'");
            f = c;
        });
        return true;
    }
    static std::string Show(const Ref<T>& f) { return f ? f->name() : "null"; }
    static GameObject* Object(const Ref<T>& f) { return f ? &f->gameObject() : nullptr; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(std::vector<T>& f, const nlohmann::json& j, FieldContext& ctx) {
        if (!j.is_array()) return false;
        if constexpr (requires(const T& e) { FieldTraits<T>::Object(e); }) {
            f.clear();
            f.resize(j.size());  // final size first: deferred links point into the elements
            bool ok = true;
            for (std::size_t i = 0; i < j.size(); ++i) ok = FieldTraits<T>::Read(f[i], j[i], ctx) && ok;
            return ok;
        } else {
            // Plain values are read aside: a bad element leaves the whole list as it was.
            std::vector<T> read(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = false;
                    if (!FieldTraits<bool>::Read(b, j[i], ctx)) return false;
                    read[i] = b;
                } else {
                    if (!FieldTraits<T>::Read(read[i], j[i], ctx)) return false;
                }
            }
            f = std::move(read);
            return true;
        }
    }
    static std::string Show(const std::vector<T>& f) {
        std::string s = "[";
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (i) s += ", ";
            if constexpr (std::is_same_v<T, bool>)
                s += f[i] ? "true" : "false";
            else
                s += FieldTraits<T>::Show(f[i]);
        }
        return s + "]";
    }
    /// For lists of links: the object element `i` refers to; null past the end.
    static GameObject* Element(const std::vector<T>& f, std::size_t i) requires requires(const T& e) {
        FieldTraits<T>::Object(e);
    }
    { return i < f.size() ? FieldTraits<T>::Object(f[i]) : nullptr; }
};

namespace detail {

/// An argument as the log shows it: long texts (a whole native answer) are cut short.
inline std::string ShownArg(std::string_view text) {
    constexpr std::size_t kShown = 64;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

inline std::string_view TrimSpace(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

/// True when `f` truncates to a value of the integer type I (false for NaN and infinities).
template <class I>
bool FitsInteger(float f) {
    const double d = f;
    return d >= static_cast<double>(std::numeric_limits<I>::min()) &&
           d < static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
}

template <class A>
std::string OutOfRange(std::string_view what, std::string_view shown) {
    if constexpr (std::is_integral_v<A>)
        return fmt::format("{}: argument '{}' is outside {} to {}, 0 used instead", what, shown,
                           std::numeric_limits<A>::min(), std::numeric_limits<A>::max());
    else
        return fmt::format("{}: argument '{}' is out of range, 0 used instead", what, shown);
}

}  // namespace detail

/// Converts a named operation's argument to the parameter type of the operation. Arguments come
/// from content, native answers and the driver: a text that is not wholly a number of the
/// parameter's type (surrounding spaces aside), or is out of its range, is refused with a log line
/// naming `what` (the receiver, "Type.operation"), and the parameter gets 0 (false for a switch).
/// No argument at all (an empty value or text) quietly means 0 too.
template <class A>
A ArgFromValue(const Value& v, Log& log, std::string_view what) {
    if constexpr (std::is_same_v<A, std::string>) {
        return ValueText(v);
    } else if constexpr (std::is_same_v<A, bool>) {
        if (const bool* b = std::get_if<bool>(&v)) return *b;
        if (const int* i = std::get_if<int>(&v)) return *i != 0;
        const std::string full = ValueText(v);
        const std::string_view text = detail::TrimSpace(full);
        VM_FAIL_IF(log, !text.empty() && text != "true" && text != "false", false,
                   fmt::format("{}: argument '{}' is neither true nor false, false used instead", what,
                               detail::ShownArg(full)));
        return text == "true";
    } else if constexpr (std::is_integral_v<A> || std::is_floating_point_v<A>) {
        if constexpr (std::is_same_v<A, int> || std::is_same_v<A, float>)
            if (const A* a = std::get_if<A>(&v)) return *a;
        if (const int* i = std::get_if<int>(&v)) {
            if constexpr (std::is_integral_v<A>)
                VM_FAIL_IF(log, !std::in_range<A>(*i), A{}, detail::OutOfRange<A>(what, std::to_string(*i)));
            return static_cast<A>(*i);
        }
        if (const float* f = std::get_if<float>(&v)) {
            if constexpr (std::is_integral_v<A>)
                VM_FAIL_IF(log, !detail::FitsInteger<A>(*f), A{}, detail::OutOfRange<A>(what, ValueText(v)));
            return static_cast<A>(*f);  // towards zero, as a cast does
        }
        const std::string full = ValueText(v);
        const std::string_view text = detail::TrimSpace(full);
        if (text.empty()) return A{};
        A out{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        VM_FAIL_IF(log, ec == std::errc::result_out_of_range, A{},
                   detail::OutOfRange<A>(what, detail::ShownArg(full)));
        VM_FAIL_IF(log, ec != std::errc() || end != text.data() + text.size(), A{},
                   fmt::format("{}: argument '{}' is not {}, 0 used instead", what, detail::ShownArg(full),
                               std::is_integral_v<A> ? "a whole number" : "a number"));
        if constexpr (std::is_floating_point_v<A>)
            VM_FAIL_IF(log, !std::isfinite(out), A{}, detail::OutOfRange<A>(what, detail::ShownArg(full)));
        return out;
    } else {
        static_assert(std::is_same_v<A, Value>, "operations take bool, numbers, text or a Value");
        return v;
    }
}

}  // namespace vm
