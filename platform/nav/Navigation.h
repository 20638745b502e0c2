// The navigation of one engine: the level's navigation mesh, built from its static colliders when
// a level with agents loads (else the first time an agent needs it), and the crowd that moves the agents on
// it after Update (FramePhase::AfterUpdate, before animation), so that agents walk around furniture and
// around each other.
#pragma once

#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class Engine;
class NavMeshAgent;
struct NavCrowdNative;

/// Wall-clock seconds of the latest navigation work, for benchmarks (filled always, cheap).
struct NavTimings {
    double build = 0;  ///< the latest mesh build
    double step = 0;   ///< the latest crowd step, writing poses included
};

class Navigation : public Object {
public:
    explicit Navigation(Engine& engine);
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    static Navigation& Of(Engine& engine);

    /// Settings of the next build; the mesh of the current level is rebuilt with them.
    void SetDef(const NavMeshDef& def);
    const NavMeshDef& def() const { return def_; }

    /// The solid geometry of the scene as the mesh sees it: every enabled, non-trigger collider of
    /// an active object that is not on a moving body, a character, a door leaf or an agent.
    NavGeometry CollectGeometry() const;
    /// Builds the mesh of the scene now (also done by itself on first need after a scene load).
    /// False with one log line when the level has nothing to walk on.
    bool Rebuild();
    /// Puts in a mesh made elsewhere (read from baked data); agents are placed on it afresh.
    void Use(std::unique_ptr<NavMesh> mesh);
    /// The current mesh, building it first when due; null when the level has no walkable area.
    const NavMesh* mesh();

    std::size_t agentCount() const;
    const NavTimings& timings() const { return timings_; }

    /// One crowd step of `seconds`; the engine runs it each frame with the game's delta time.
    void Step(float seconds);

    // Used by NavMeshAgent.
    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    /// Asks for a walk to `target`; false (logged by the caller) when it is off the mesh.
    bool RequestMove(NavMeshAgent& agent, const glm::vec3& target);
    void ResetMove(NavMeshAgent& agent);
    /// The agent's speed changed: the crowd takes the new parameters.
    void UpdateParams(NavMeshAgent& agent);

private:
    void EnsureMesh();
    void PlaceAll();
    bool Place(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);

    Engine* engine_ = nullptr;
    NavMeshDef def_{};
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowdNative> crowd_;
    bool dirty_ = true;          // the scene changed since the mesh was built
    bool reportedNone_ = false;  // "nothing to walk on" said once per scene
    std::vector<Ref<NavMeshAgent>> agents_;
    NavTimings timings_{};
};

}  // namespace vm
