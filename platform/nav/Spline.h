// A path through control points (listed in the object's local space, or the object's children) as
// a Catmull-Rom curve, measured by arc length so that followers move along it at an even speed.
#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace vm {

class Spline : public Component {
    VM_COMPONENT(Spline, Component)
public:
    static void Describe(TypeBuilder<Spline>& t);

    /// Control points in this object's local space. Empty: the children's positions, in child
    /// order, so a path can be laid out with marker objects.
    std::vector<glm::vec3> points;
    /// Joins the last point back to the first.
    bool closed = false;

    /// Control points in world space, as the curve passes through them.
    std::vector<glm::vec3> WorldPoints() const;
    /// Length of the curve in world units; 0 with fewer than two points.
    float length() const;
    /// The point `distance` world units along the curve, clamped to [0, length] (wrapped on a
    /// closed curve). With no points: this object's position; with one: that point.
    glm::vec3 PointAt(float distance) const;
    /// Unit direction of travel at `distance`; zero when the curve has no extent.
    glm::vec3 DirectionAt(float distance) const;

private:
    struct Sample {
        float distance;  // from the start of the curve
        int segment;
        float t;  // parameter within the segment
    };
    void Refresh() const;
    glm::vec3 Evaluate(int segment, float t) const;
    glm::vec3 Derivative(int segment, float t) const;
    const glm::vec3& Control(int index) const;
    Sample Locate(float distance) const;

    // The arc-length table is rebuilt whenever the world points differ from those it was made of.
    mutable std::vector<glm::vec3> cachedPoints_;
    mutable std::vector<Sample> table_;
    mutable bool cachedClosed_ = false;
    mutable bool built_ = false;
};

}  // namespace vm
