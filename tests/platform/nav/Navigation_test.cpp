// The navigation mesh is built from the scene's static colliders: agents walk around furniture
// and around each other, a disabled agent leaves its object alone, and a level or destination
// without walkable ground is one log line and no walk.
#include "platform/nav/Navigation.h"

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "tests/platform/nav/NavScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace {

using namespace navtest;

// Walks the corners of `path` in steps of `step` and reports the first point over the table.
bool PathCrossesTable(const std::vector<glm::vec3>& path, glm::vec2 table, float margin) {
    // Starts at 1 because each leg joins corner i - 1 to corner i, so a path with fewer than two
    // corners has no legs and gives false. The samples are a fiftieth of a leg apart: on a leg 6
    // long that is every 0.12.
    for (std::size_t i = 1; i < path.size(); ++i)
        for (float t = 0; t <= 1; t += 0.02f)
            if (OverTable(glm::mix(path[i - 1], path[i], t), table, margin)) return true;
    return false;
}

TEST(Navigation, PathGoesAroundATableAndKeepsTheAgentsRadiusFromIt) {
    Engine e;
    Floor(e);
    Table(e, {0, 0});
    const NavMesh* mesh = Navigation::Of(e).mesh();
    ASSERT_NE(mesh, nullptr);
    const auto path = mesh->FindPath({-3, 0, 0}, {3, 0, 0});
    ASSERT_GE(path.size(), 3u) << "a straight line would cross the table";
    EXPECT_NEAR(path.back().x, 3, 0.05f);
    // The margin widens the table's half sizes from 0.7 and 0.4 to 0.95 and 0.65, so a path that
    // merely hugs the edge fails too.
    EXPECT_FALSE(PathCrossesTable(path, {0, 0}, 0.25f));
    // The table top is out of reach of a walker's step: nothing stands on it.
    EXPECT_FALSE(mesh->Nearest({0, 0.8f, 0}, 0.05f, 0.1f).has_value());
}

// The zone lies right across the line from start to goal, so a mesh that took it for an obstacle
// would need a bend in the path.
TEST(Navigation, TriggersBodiesAndCharactersAreNotObstacles) {
    Engine e;
    Floor(e);
    GameObject& zone = Box(e, "Zone", {0, 0.5f, 0}, {2, 1, 2});
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    GameObject& crate = Box(e, "Crate", {0, 0.5f, 2}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    const auto path = Navigation::Of(e).mesh()->FindPath({-3, 0, 0}, {3, 0, 0});
    // Two points are just the start and the end, with no corner between them.
    EXPECT_EQ(path.size(), 2u) << "straight through the trigger zone";
}

TEST(Navigation, AgentWalksToItsDestinationWithoutEnteringTheTable) {
    Engine e;
    Floor(e);
    Table(e, {0, 0});
    NavMeshAgent& a = Walker(e, "Walker", {-3, 0, 0});
    // An agent gets its place on the mesh during a frame or a scene load, not when it is added, so
    // one frame runs before the first SetDestination.
    e.RunFrames(1);
    ASSERT_TRUE(a.SetDestination({3, 0, 0}));
    bool entered = false;
    // The walk ends when the agent gives up its path on arrival; the limit of 600 frames keeps a
    // stuck agent from hanging the test.
    for (int f = 0; f < 60 * 10 && a.hasPath(); ++f) {
        e.RunFrames(1);
        entered = entered || OverTable(a.transform().position(), {0, 0}, 0.1f);
    }
    EXPECT_FALSE(entered);
    EXPECT_FALSE(a.hasPath());
    EXPECT_TRUE(a.arrived());
    EXPECT_NEAR(a.transform().position().x, 3, 0.2f);
    EXPECT_GT(a.transform().forward().x, 0.3f) << "faces the way it walked";
}

TEST(Navigation, AgentsWalkingTowardsEachOtherPassWithoutOverlapping) {
    Engine e;
    Floor(e);
    NavMeshAgent& a = Walker(e, "A", {-3, 0, 0});
    NavMeshAgent& b = Walker(e, "B", {3, 0, 0});
    e.RunFrames(1);
    ASSERT_TRUE(a.SetDestination({3, 0, 0}));
    ASSERT_TRUE(b.SetDestination({-3, 0, 0}));
    // Any start value above the 6 units between the two agents will do, as the first frame
    // replaces it.
    float closest = 100;
    for (int f = 0; f < 60 * 12 && (a.hasPath() || b.hasPath()); ++f) {
        e.RunFrames(1);
        closest = std::min(closest, glm::distance(a.transform().position(), b.transform().position()));
    }
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(b.hasPath());
    // Two radii add up to 0.6. The check leaves 0.15 for squeezing past and still fails if they
    // walk through each other.
    EXPECT_GT(closest, 0.45f) << "two radii of 0.3 keep them apart";
}

TEST(Navigation, DisabledAgentDoesNotMoveItsObjectAndWalksOnFromThereWhenEnabled) {
    Engine e;
    Floor(e);
    NavMeshAgent& a = Walker(e, "Walker", {-3, 0, 0});
    e.RunFrames(1);
    ASSERT_TRUE(a.SetDestination({3, 0, 0}));
    e.RunFor(1);
    a.SetEnabled(false);
    const glm::vec3 stopped = a.transform().position();
    e.RunFor(1);
    EXPECT_EQ(a.transform().position(), stopped);
    // The same destination was accepted before, so this refusal comes from the agent being
    // disabled.
    EXPECT_FALSE(a.SetDestination({3, 0, 0}));
    // Moved by hand while off: the walk starts from there.
    a.transform().SetPosition({0, 0, 3});
    // No frame runs between enabling and SetDestination, so enabling alone has to make the agent
    // ready to walk from its new spot.
    a.SetEnabled(true);
    ASSERT_TRUE(a.SetDestination({0, 0, -3}));
    e.RunFor(0.5f);
    // Start and goal both have x = 0. An agent that resumed from where it was stopped would show
    // up at a clearly negative x.
    EXPECT_NEAR(a.transform().position().x, 0, 0.1f);
    EXPECT_LT(a.transform().position().z, 3);
}

TEST(Navigation, AStandingAgentLeavesItsObjectWhereItIs) {
    // Someone seated just off the walkable ground (in a chair) stays in the chair until asked to walk.
    Engine e;
    Floor(e);
    Box(e, "Chair", {0, 0.225f, 0}, {0.5f, 0.45f, 0.5f});
    NavMeshAgent& a = Walker(e, "Sitter", {0, 0, 0});
    e.RunFor(1);
    // Compared exactly, not nearly: the agent counts as on the mesh, as checked next, without its
    // object being shifted there.
    EXPECT_EQ(a.transform().position(), glm::vec3(0, 0, 0));
    EXPECT_TRUE(a.isOnNavMesh());
}

TEST(Navigation, BadGroundIsOneLogLineAndNoWalk) {
    struct Case {
        const char* name;
        bool floor;
        glm::vec3 destination;
        const char* line;
    };
    const Case cases[] = {
        {"a level with no walkable area", false, {3, 0, 0}, "has no walkable area"},
        {"a destination off the mesh", true, {40, 0, 0}, "no walkable ground near the destination"},
        {"a destination far below the floor", true, {0, -10, 0}, "no walkable ground near the destination"},
    };
    // Each case gets its own engine, so the log count and the mesh start from nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        if (c.floor) Floor(e);
        NavMeshAgent& a = Walker(e, "Walker", {-3, 0, 0});
        e.RunFrames(1);
        EXPECT_FALSE(a.SetDestination(c.destination));
        EXPECT_FALSE(a.SetDestination(c.destination));
        e.RunFor(1);
        EXPECT_EQ(a.transform().position(), glm::vec3(-3, 0, 0));
        // Two refused calls leave one line, so asking again for the same bad destination does not
        // fill the log.
        EXPECT_EQ(e.log().Count(c.line), 1u);
    }
}

TEST(Navigation, ADestinationOffTheMeshKeepsTheWalkGoing) {
    Engine e;
    Floor(e);
    NavMeshAgent& a = Walker(e, "Walker", {-3, 0, 0});
    e.RunFrames(1);
    ASSERT_TRUE(a.SetDestination({3, 0, 0}));
    EXPECT_FALSE(a.SetDestination({40, 0, 0}));
    // Six units at 1.5 take 4 seconds, so 6 seconds are enough to arrive if the refused call left
    // the first path alone.
    e.RunFor(6);
    EXPECT_NEAR(a.transform().position().x, 3, 0.2f);
}

TEST(Navigation, ASceneLoadRebuildsTheMesh) {
    Engine e;
    GameObject& floor = Floor(e);
    ASSERT_NE(Navigation::Of(e).mesh(), nullptr);
    floor.SetActive(false);
    // Raising the event by hand is enough for a rebuild. With the floor inactive there is no
    // ground left, and mesh() turns null.
    e.sceneLoaded.Raise(Scene{"Empty", -1});
    EXPECT_EQ(Navigation::Of(e).mesh(), nullptr);

    // A level with people is built while it loads: its agents stand on the mesh before a frame.
    floor.SetActive(true);
    NavMeshAgent& a = Walker(e, "Walker", {1, 0, 1});
    // The last build found no ground, and switching the floor back on does not change that before
    // the next load.
    EXPECT_FALSE(a.isOnNavMesh());
    e.sceneLoaded.Raise(Scene{"Room", -1});
    EXPECT_TRUE(a.isOnNavMesh());
}

TEST(NavMesh, SavedDataReadsBackToTheSameMesh) {
    Engine e;
    Floor(e);
    Table(e, {0, 0});
    Navigation& nav = Navigation::Of(e);
    const NavMesh* built = nav.mesh();
    ASSERT_NE(built, nullptr);
    std::string error;
    auto loaded = NavMesh::Load(built->Save(), built->def(), error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    // The corners must match exactly, since both meshes are meant to hold the same data.
    EXPECT_EQ(loaded->FindPath({-3, 0, 0}, {3, 0, 0}), built->FindPath({-3, 0, 0}, {3, 0, 0}));

    std::vector<std::uint8_t> junk(200, 0x5a);
    // Unreadable data gives a null mesh and a reason in error, and empty data is refused as well.
    EXPECT_EQ(NavMesh::Load(junk, built->def(), error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(NavMesh::Load({}, built->def(), error), nullptr);
}

}  // namespace
}  // namespace vm
