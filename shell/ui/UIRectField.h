// Content binding of a designed rectangle (the layout helpers' InitialRect and InitialScreen):
// [x, y, width, height] or {"x": .., "y": .., "width": .., "height": ..}.
#pragma once

#include "platform/core/Fields.h"
#include "platform/ui/UIRect.h"

namespace vm {

template <>
struct FieldTraits<UIRect> {
    static bool Read(UIRect& f, const nlohmann::json& j, FieldContext&) {
        UIRect read;  // a bad value leaves the field as it was
        if (j.is_array()) {
            if (j.size() != 4) return false;
            for (const auto& v : j)
                if (!v.is_number()) return false;
            read = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        } else if (j.is_object()) {
            for (auto [key, at] : {std::pair{"x", &read.x}, std::pair{"y", &read.y},
                                   std::pair{"width", &read.width}, std::pair{"height", &read.height}}) {
                if (!j.contains(key)) continue;
                if (!j[key].is_number()) return false;
                *at = j[key].get<float>();
            }
        } else {
            return false;
        }
        f = read;
        return true;
    }
    static std::string Show(const UIRect& f) { return f.ToString(); }
};

}  // namespace vm
