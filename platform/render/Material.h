// A surface look shared by renderers: a named colour read from resources/Materials/<name>.json,
// optionally with a pattern the renderer draws procedurally over the surface in world space.
#pragma once

#include "platform/core/Fields.h"

#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <utility>

namespace vm {

/// Procedural surface patterns, drawn from the world position so no mesh needs coordinates.
enum class SurfacePattern { None = 0, Wood = 1, Tiles = 2, Carpet = 3, Grass = 4, Stripes = 5 };

/// The pattern named `name` ("wood", "tiles", "carpet", "grass", "stripes"); nullopt when unknown.
inline std::optional<SurfacePattern> SurfacePatternNamed(const std::string& name) {
    static constexpr std::pair<const char*, SurfacePattern> kNames[] = {
        {"none", SurfacePattern::None},   {"wood", SurfacePattern::Wood},
        {"tiles", SurfacePattern::Tiles}, {"carpet", SurfacePattern::Carpet},
        {"grass", SurfacePattern::Grass}, {"stripes", SurfacePattern::Stripes}};
    for (const auto& [n, p] : kNames)
        if (name == n) return p;
    return std::nullopt;
}

struct Material {
    std::string name;  ///< resource path ("Materials/Ginger"); empty for no material
    glm::vec4 color{1, 1, 1, 1};
    SurfacePattern pattern = SurfacePattern::None;
    glm::vec4 color2{0, 0, 0, 1};  ///< the pattern's second colour (grain, grout, stripes)
    float scale = 1;               ///< world units of one repeat of the pattern

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Material& o) const { return name == o.name; }
};

/// A material field holds a resource path; the file gives {"color": [r, g, b, a]} and optionally
/// "pattern" (a name above), "color2" and "scale" (a positive number of world units).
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
        if (file && file->is_object()) ReadPattern(m, *file, ctx);
        f = m;
        return true;
    }
    static std::string Show(const Material& f) { return f ? f.name : "null"; }

private:
    static void ReadPattern(Material& m, const nlohmann::json& file, FieldContext& ctx) {
        if (file.contains("pattern")) {
            const auto& p = file["pattern"];
            const auto named = p.is_string() ? SurfacePatternNamed(p.get<std::string>()) : std::nullopt;
            if (named)
                m.pattern = *named;
            else
                ctx.Warn("material '" + m.name + "': unknown pattern, drawn plain");
        }
        if (file.contains("color2")) {
            const auto& c = file["color2"];
            if (c.is_array() && (c.size() == 3 || c.size() == 4)) {
                for (std::size_t i = 0; i < c.size(); ++i)
                    if (c[i].is_number()) m.color2[static_cast<glm::length_t>(i)] = c[i].get<float>();
            } else {
                ctx.Warn("material '" + m.name + "': color2 must be 3 or 4 numbers");
            }
        }
        if (file.contains("scale")) {
            const auto& s = file["scale"];
            const float v = s.is_number() ? s.get<float>() : 0.0f;
            if (v > 0 && v < 1e4f)
                m.scale = v;
            else
                ctx.Warn("material '" + m.name + "': scale must be a positive number, 1 taken");
        }
    }
};

}  // namespace vm
