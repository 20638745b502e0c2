// Poses under parents: reparenting that keeps the world pose, world and local conversions, the
// order of siblings.
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Compares poses of small object trees before and after parent, position and sibling changes.
// World values are worked out through the chain of parents while local ones are stored, so the
// tests set one side and read the other. Floats are compared within kEps, because each conversion
// goes through rotations and scales that round.
constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

/// Same rotation: q and -q are the same turn.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // The dot product of two unit quaternions is 1 for equal ones and -1 for opposite ones, so the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kEps);
}

// Names in sibling order, so one comparison checks both the members and their order.
std::vector<std::string> ChildNames(const Transform& t) {
    std::vector<std::string> out;
    for (Transform* c : t.children()) out.push_back(c->gameObject().name);
    return out;
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalOneWhenAsked) {
    Engine engine;
    Transform& parent = engine.CreateObject("Parent").transform();
    parent.localPosition = {10, -2, 5};
    parent.SetLocalEulerAngles({0, 90, 30});
    // The same scale on every axis: under a rotated parent an uneven one would shear the child,
    // and no local scale could restore its world scale.
    parent.localScale = {2, 2, 2};
    Transform& child = engine.CreateObject("Child").transform();
    child.localPosition = {1, 2, 3};
    child.SetLocalEulerAngles({15, -40, 0});
    // Read while the child has no parent; these are the values that must survive the move.
    const glm::vec3 worldPosition = child.position();
    const glm::quat worldRotation = child.rotation();

    child.SetParent(&parent);

    EXPECT_EQ(child.parent(), &parent);
    ExpectNear(child.position(), worldPosition);
    ExpectSameRotation(child.rotation(), worldRotation);
    // The parent doubles sizes, so the child's local scale has to become 0.5 for the world scale
    // to stay 1.
    ExpectNear(child.lossyScale(), {1, 1, 1});

    child.SetParent(nullptr);
    // Without a parent, local and world pose are the same, so the stored fields can be compared
    // directly.
    ExpectNear(child.localPosition, worldPosition);
    ExpectSameRotation(child.localRotation, worldRotation);

    const glm::vec3 local = child.localPosition;
    // With false the local pose stays as it is, and the child moves in the world to where the
    // parent's transform puts that point.
    child.SetParent(&parent, false);
    ExpectNear(child.localPosition, local);
    ExpectNear(child.position(), parent.TransformPoint(local));
}

TEST(Transform, WorldAndLocalConvertBothWays) {
    Engine engine;
    Transform& root = engine.CreateObject("Root").transform();
    root.localPosition = {3, 0, -1};
    root.SetLocalEulerAngles({0, 45, 0});
    root.localScale = {1, 2, 1};
    Transform& mid = engine.CreateObject("Mid", &root).transform();
    mid.localPosition = {0, 1, 2};
    mid.SetLocalEulerAngles({30, 0, 10});
    Transform& leaf = engine.CreateObject("Leaf", &mid).transform();

    const glm::vec3 target{-4, 7, 2.5f};
    leaf.SetPosition(target);
    ExpectNear(leaf.position(), target);
    // Checks the stored local position as well: taken through the parent, it has to land on the
    // target again.
    ExpectNear(mid.TransformPoint(leaf.localPosition), target);
    ExpectNear(leaf.InverseTransformPoint(leaf.TransformPoint({1, -2, 3})), {1, -2, 3});

    const glm::quat turn = glm::quat(glm::radians(glm::vec3(10, 20, 30)));
    leaf.SetRotation(turn);
    ExpectSameRotation(leaf.rotation(), turn);
    // Forward is the local +Z axis turned by the world rotation.
    ExpectNear(leaf.forward(), turn * glm::vec3(0, 0, 1));
}

TEST(Transform, SiblingIndexOrdersChildren) {
    Engine engine;
    Transform& parent = engine.CreateObject("P").transform();
    for (const char* name : {"a", "b", "c", "d"}) engine.CreateObject(name, &parent);
    Transform& b = *parent.Find("b");

    // With four children 3 is the last place; the others close the gap.
    b.SetSiblingIndex(3);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(b.GetSiblingIndex(), 3);
    // A negative index is clamped to the first place.
    b.SetSiblingIndex(-5);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"b", "a", "c", "d"}));
    b.SetAsLastSibling();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(parent.Find("d")->GetSiblingIndex(), 2);

    // Reparenting appends at the end of the new parent.
    parent.Find("a")->SetParent(&b);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c", "d", "b"}));
    // Find follows a path with slashes, here the child a of the child b.
    EXPECT_EQ(parent.Find("b/a")->parent(), &b);
}

TEST(Transform, RefusesToBecomeItsOwnAncestor) {
    Engine engine;
    Transform& top = engine.CreateObject("Top").transform();
    Transform& below = engine.CreateObject("Below", &top).transform();

    // Below is already a child of Top, so accepting this would close a loop in which walking up
    // the parents never ends. The next call tries the shortest such loop, an object under itself.
    top.SetParent(&below);
    top.SetParent(&top);

    EXPECT_EQ(top.parent(), nullptr);
    // The refused calls must also leave the existing link as it was.
    EXPECT_EQ(below.parent(), &top);
}

}  // namespace
}  // namespace vm
