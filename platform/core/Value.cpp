/*
 * Turns a Value into text by visiting the variant: an empty value gives an empty string, and a
 * bool gives "true" or "false".
 */
#include "platform/core/Value.h"

#include <fmt/format.h>

namespace vm {

std::string ValueText(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{}", f); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace vm
