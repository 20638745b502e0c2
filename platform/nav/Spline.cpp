/*
 * Evaluates a curve through control points and measures it by sampling. length, PointAt and
 * DirectionAt first call Refresh, which gathers the world points and rebuilds a table of travelled
 * distance against segment and parameter when they have changed. Locate searches that table to
 * turn a distance into a segment and parameter, from which Evaluate or Derivative works on the
 * cached points. The caches are filled from const methods without a lock, so one Spline must not
 * be queried from two threads at once.
 */
#include "platform/nav/Spline.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
constexpr int kSamplesPerSegment = 24;

// Gives p1 at t = 0 and p2 at t = 1. The outer points only shape the tangents, (p2 - p0) / 2 at
// the start and (p3 - p1) / 2 at the end, so neighbouring segments meet without a kink.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                     float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

glm::vec3 CatmullRomDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                               const glm::vec3& p3, float t) {
    const float t2 = t * t;
    return 0.5f * ((-p0 + p2) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t2);
}
}  // namespace

void Spline::Describe(TypeBuilder<Spline>& t) {
    t.field("points", &Spline::points).field("closed", &Spline::closed);
}

std::vector<glm::vec3> Spline::WorldPoints() const {
    std::vector<glm::vec3> out;
    const Transform& self = transform();
    if (!points.empty()) {
        out.reserve(points.size());
        for (const glm::vec3& p : points) out.push_back(self.TransformPoint(p));
    } else {
        for (const Transform* child : self.children()) out.push_back(child->position());
    }
    return out;
}

const glm::vec3& Spline::Control(int index) const {
    const int n = static_cast<int>(cachedPoints_.size());
    // Evaluate asks for indices from -1 up to n + 1. With 4 points a closed curve maps -1 to 3 and
    // 5 to 1; the second modulo is needed because % keeps the sign of a negative index.
    if (cachedClosed_)
        index = ((index % n) + n) % n;
    else
        index = std::clamp(index, 0, n - 1);  // an open curve repeats its ends
    return cachedPoints_[static_cast<std::size_t>(index)];
}

glm::vec3 Spline::Evaluate(int segment, float t) const {
    return CatmullRom(Control(segment - 1), Control(segment), Control(segment + 1), Control(segment + 2), t);
}

glm::vec3 Spline::Derivative(int segment, float t) const {
    return CatmullRomDerivative(Control(segment - 1), Control(segment), Control(segment + 1),
                                Control(segment + 2), t);
}

void Spline::Refresh() const {
    std::vector<glm::vec3> now = WorldPoints();
    if (built_ && now == cachedPoints_ && cachedClosed_ == closed) return;
    cachedPoints_ = std::move(now);
    // Joining the ends takes at least three points; a closed path of two is measured as an open
    // one.
    cachedClosed_ = closed && cachedPoints_.size() > 2;
    built_ = true;
    table_.clear();
    const int n = static_cast<int>(cachedPoints_.size());
    if (n < 2) return;
    // Four points give 3 segments and 73 table entries when open, 4 segments and 97 entries when
    // closed.
    const int segments = cachedClosed_ ? n : n - 1;
    float travelled = 0;
    table_.push_back({0, 0, 0});
    for (int s = 0; s < segments; ++s) {
        glm::vec3 previous = Evaluate(s, 0);
        for (int i = 1; i <= kSamplesPerSegment; ++i) {
            const float t = static_cast<float>(i) / kSamplesPerSegment;
            const glm::vec3 p = Evaluate(s, t);
            travelled += glm::length(p - previous);
            previous = p;
            table_.push_back({travelled, s, t});
        }
    }
}

float Spline::length() const {
    Refresh();
    return table_.empty() ? 0.0f : table_.back().distance;
}

// Needs a table with entries, which both callers check first.
Spline::Sample Spline::Locate(float distance) const {
    const float total = table_.back().distance;
    if (cachedClosed_ && total > 0) {
        // fmod keeps the sign: on a loop of length 10, 23 becomes 3, and -3 stays -3 until the
        // total is added to make 7.
        distance = std::fmod(distance, total);
        if (distance < 0) distance += total;
    }
    distance = std::clamp(distance, 0.0f, total);
    // Distances in the table never decrease, so a binary search finds the first sample at or past
    // the distance; the one before it is the lower bracket.
    auto it = std::lower_bound(table_.begin(), table_.end(), distance,
                               [](const Sample& s, float d) { return s.distance < d; });
    if (it == table_.begin()) return table_.front();
    if (it == table_.end()) return table_.back();
    const Sample& hi = *it;
    const Sample& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    const float f = span > 0 ? (distance - lo.distance) / span : 0.0f;
    // Neighbouring samples on either side of a segment boundary: interpolate within hi's segment.
    const float loT = lo.segment == hi.segment ? lo.t : 0.0f;
    // Between samples at 2.0 and 2.4, a distance of 2.1 gives f = 0.25, a quarter of the way from
    // loT to hi.t.
    return {distance, hi.segment, loT + (hi.t - loT) * f};
}

glm::vec3 Spline::PointAt(float distance) const {
    Refresh();
    if (cachedPoints_.empty()) return transform().position();
    if (table_.empty()) return cachedPoints_.front();
    const Sample s = Locate(distance);
    return Evaluate(s.segment, s.t);
}

glm::vec3 Spline::DirectionAt(float distance) const {
    Refresh();
    if (table_.empty()) return glm::vec3(0.0f);
    const Sample s = Locate(distance);
    const glm::vec3 d = Derivative(s.segment, s.t);
    const float len = glm::length(d);
    // The derivative can vanish where control points coincide, and normalising it would divide by
    // zero.
    return len > 1e-6f ? d / len : glm::vec3(0.0f);
}

}  // namespace vm
