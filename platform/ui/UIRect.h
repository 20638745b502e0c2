// An axis-aligned rectangle of the UI: its lower-left corner and its size, in the units of the
// space it lives in (an element's local space, or screen pixels with the origin bottom-left).
#pragma once

#include <glm/vec2.hpp>

#include <string>

namespace vm {

struct UIRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static UIRect MinMax(glm::vec2 min, glm::vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Lower and left edges inside, upper and right edges outside; a rect of negative or zero size
    /// contains nothing.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const UIRect&) const = default;

    std::string ToString() const;
};

}  // namespace vm
