// A surface look shared by renderers: a named colour read from resources/Materials/<name>.json.
#pragma once

#include "platform/core/Fields.h"

#include <glm/vec4.hpp>

#include <string>

namespace vm {

struct Material {
    std::string name;  ///< resource path ("Materials/Ginger"); empty for no material
    glm::vec4 color{1, 1, 1, 1};

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Material& o) const { return name == o.name; }
};

/// A material field holds a resource path; the file gives {"color": [r, g, b, a]}.
template <>
struct FieldTraits<Material> {
    static bool Read(Material& f, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_null()) {
            f = Material{};
            return true;
        }
        if (!j.is_string()) return false;
        Material m{j.get<std::string>()};
        const nlohmann::json* file = ctx.LoadJson(m.name);
        if (!file || !file->is_object()) {
            ctx.Warn("material '" + m.name + "' not found, drawn white");
        } else if (file->contains("color")) {
            const auto& c = (*file)["color"];
            if (c.is_array() && (c.size() == 3 || c.size() == 4)) {
                for (std::size_t i = 0; i < c.size(); ++i)
                    if (c[i].is_number()) m.color[static_cast<glm::length_t>(i)] = c[i].get<float>();
            } else {
                ctx.Warn("material '" + m.name + "': color must be 3 or 4 numbers");
            }
        }
        f = m;
        return true;
    }
    static std::string Show(const Material& f) { return f ? f.name : "null"; }
};

}  // namespace vm
