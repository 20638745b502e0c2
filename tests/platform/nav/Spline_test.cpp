// Paths through control points: they pass through every point, are measured by arc length (so even
// steps of distance are even steps in space), wrap when closed, clamp when open, and follow their
// marker children when those move.
#include "platform/nav/Spline.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

constexpr float kNear = 0.02f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Spline, DistanceIsMeasuredAlongTheCurveNotByControlPointSpacing) {
    Engine engine;
    auto* path = engine.CreateObject("Path").AddComponent<Spline>();
    // Uneven spacing on a straight line: a per-segment parameter would put distance 2 at x = 1.5.
    path->points = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
    EXPECT_NEAR(path->length(), 4.0f, kNear);
    for (float d : {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 3.5f, 4.0f}) {
        SCOPED_TRACE(d);
        ExpectNear(path->PointAt(d), {d, 0, 0});
        ExpectNear(path->DirectionAt(d), {1, 0, 0}, 0.05f);
    }
}

TEST(Spline, PassesThroughEveryControlPointOfACurvedPathInWorldSpace) {
    Engine engine;
    GameObject& o = engine.CreateObject("Path");
    o.transform().localPosition = {10, 0, 0};
    auto* path = o.AddComponent<Spline>();
    path->points = {{0, 0, 0}, {2, 0, 2}, {4, 0, 0}, {6, 1, 2}};
    // Walk the curve finely and find how close it comes to each control point.
    const float total = path->length();
    ASSERT_GT(total, 6.0f);
    for (const glm::vec3& local : path->points) {
        const glm::vec3 target = local + glm::vec3(10, 0, 0);
        float best = 1e9f;
        for (float d = 0; d <= total; d += 0.01f)
            best = std::min(best, glm::length(path->PointAt(d) - target));
        EXPECT_LT(best, kNear) << "missed (" << target.x << ", " << target.y << ", " << target.z << ")";
    }
}

TEST(Spline, OpenPathsClampAtTheirEndsAndClosedPathsWrapAround) {
    Engine engine;
    auto* path = engine.CreateObject("Path").AddComponent<Spline>();
    path->points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    const float open = path->length();
    ExpectNear(path->PointAt(-3), {0, 0, 0});
    ExpectNear(path->PointAt(open + 5), {0, 0, 4});

    path->closed = true;
    const float loop = path->length();
    EXPECT_GT(loop, open + 3.5f) << "closing adds the way back to the first point";
    ExpectNear(path->PointAt(loop), path->PointAt(0));
    ExpectNear(path->PointAt(loop + 1), path->PointAt(1));
    ExpectNear(path->PointAt(-1), path->PointAt(loop - 1));
}

TEST(Spline, MarkerChildrenArePointsAndMovingOneReshapesThePath) {
    Engine engine;
    GameObject& o = engine.CreateObject("Path");
    auto* path = o.AddComponent<Spline>();
    GameObject& a = engine.CreateObject("A", &o.transform());
    GameObject& b = engine.CreateObject("B", &o.transform());
    b.transform().localPosition = {0, 0, 3};
    EXPECT_NEAR(path->length(), 3.0f, kNear);
    ExpectNear(path->PointAt(3), {0, 0, 3});

    b.transform().localPosition = {0, 0, 5};
    a.transform().localPosition = {0, 0, 1};
    EXPECT_NEAR(path->length(), 4.0f, kNear);
    ExpectNear(path->PointAt(0), {0, 0, 1});
}

TEST(Spline, PathsWithoutExtentStayPut) {
    Engine engine;
    GameObject& o = engine.CreateObject("Path");
    o.transform().localPosition = {1, 2, 3};
    auto* path = o.AddComponent<Spline>();
    EXPECT_EQ(path->length(), 0.0f);
    ExpectNear(path->PointAt(5), {1, 2, 3});
    path->points = {{1, 0, 0}};
    ExpectNear(path->PointAt(5), {2, 2, 3});
    EXPECT_EQ(path->DirectionAt(0), glm::vec3(0.0f));
}

}  // namespace
}  // namespace vm
