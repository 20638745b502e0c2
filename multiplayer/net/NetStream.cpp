/*
 * Checks a received update against the kinds its readers expect and words the first mismatch for a
 * log. NetLayoutMismatch compares the count, then each value's kind and finiteness, using
 * NetKindOf to classify and NetKindName to phrase the result.
 */
#include "multiplayer/net/NetStream.h"

#include <cmath>

namespace vm {

const char* NetKindName(NetKind kind) {
    switch (kind) {
        case NetKind::Int:
            return "int";
        case NetKind::Float:
            return "float";
        case NetKind::Bool:
            return "bool";
        case NetKind::String:
            return "string";
        case NetKind::Vec3:
            return "vector";
        case NetKind::Quat:
            return "rotation";
        case NetKind::Player:
            return "player";
    }
    return "?";
}

bool NetKindOf(const net::NetValue& value, NetKind& kind) {
    // The numbers are positions in the NetValue variant, so reordering its alternatives means
    // changing this switch. Index 0 and those past 7 return false and leave `kind` untouched.
    switch (value.index()) {
        case 1:
            kind = NetKind::Int;
            return true;
        case 2:
            kind = NetKind::Float;
            return true;
        case 3:
            kind = NetKind::Bool;
            return true;
        case 4:
            kind = NetKind::String;
            return true;
        case 5:
            kind = NetKind::Vec3;
            return true;
        case 6:
            kind = NetKind::Quat;
            return true;
        case 7:
            kind = NetKind::Player;
            return true;
        default:
            return false;
    }
}

namespace {

// Kinds without floating-point parts pass; one NaN or infinite component fails a whole vector or
// rotation.
bool Finite(const net::NetValue& v) {
    if (const float* f = std::get_if<float>(&v)) return std::isfinite(*f);
    if (const glm::vec3* p = std::get_if<glm::vec3>(&v))
        return std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z);
    if (const glm::quat* q = std::get_if<glm::quat>(&v))
        return std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) && std::isfinite(q->w);
    return true;
}

}  // namespace

std::string NetLayoutMismatch(const net::NetValues& values, const std::vector<NetKind>& layout) {
    // Equal sizes are settled first, which makes indexing `layout` by the values' positions below
    // valid.
    if (values.size() != layout.size())
        return std::to_string(values.size()) + " values where " + std::to_string(layout.size()) +
               " were expected";
    for (std::size_t i = 0; i < values.size(); ++i) {
        NetKind kind{};
        // Positions are reported from 1: a float where the second entry should be a Quat gives
        // "value 2 is not a rotation".
        if (!NetKindOf(values[i], kind) || kind != layout[i])
            return "value " + std::to_string(i + 1) + " is not a " + NetKindName(layout[i]);
        // A NaN pose would poison the interpolation and the physics of every copy for good.
        if (!Finite(values[i])) return "value " + std::to_string(i + 1) + " is not a finite number";
    }
    return {};
}

}  // namespace vm
