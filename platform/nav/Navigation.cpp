/*
 * Keeps one navigation mesh and one Detour crowd for the engine, and moves agents' objects with
 * them. Scene loads and SetDef mark the mesh dirty, and it is built from the level's colliders
 * when first needed. An agent listed in agents_ takes part only while its slot_ is a valid index
 * in the current crowd, so agents are unplaced before a crowd is dropped and placed again in the
 * next one. Each frame Step picks up outside moves, updates the crowd, then writes positions and
 * facing back.
 */
#include "platform/nav/Navigation.h"

#include "platform/core/Engine.h"
#include "platform/nav/Door.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshNative.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <DetourCrowd.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vm {

namespace {

// When the crowd is full, addAgent returns -1 and the agent stays unplaced; a later move request
// tries again.
constexpr int kMaxAgents = 128;
// The crowd is set up for agents up to this radius, so ParamsOf clamps to it.
constexpr float kMaxAgentRadius = 1.0f;
// How far from an agent's own spot (or its destination) a mesh point may be and still count as
// where it stands: a seated person stands up beside the chair, not across the room.
constexpr float kPlaceReach = 1.0f;
constexpr float kPlaceReachUp = 1.0f;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Geometry that moves or walks is not ground: bodies, the cat, door leaves (a doorway is
// walked through) and the agents themselves.
bool Solid(const Collider& c) {
    if (c.isTrigger || !c.isActiveAndEnabled() || dynamic_cast<const CharacterController*>(&c)) return false;
    if (c.attachedRigidbody()) return false;
    const GameObject& o = c.gameObject();
    // The search goes up the parents, so a collider on a child object is left out along with its
    // owner.
    return !o.GetComponentInParent<CharacterController>() && !o.GetComponentInParent<NavMeshAgent>() &&
           !o.GetComponentInParent<Door>();
}

}  // namespace

struct NavCrowdNative {
    dtCrowd* crowd = nullptr;
    NavCrowdNative() = default;
    NavCrowdNative(const NavCrowdNative&) = delete;
    NavCrowdNative& operator=(const NavCrowdNative&) = delete;
    ~NavCrowdNative() { dtFreeCrowd(crowd); }
};

Navigation::Navigation(Engine& engine) : engine_(&engine) {
    // Runs after the components' Update, so a destination set there is acted on in the same frame.
    engine.AddSystem(FramePhase::AfterUpdate, SystemOrder::kNavigation, "navigation",
                     [this](Engine& e) { Step(e.time().deltaTime); });
    // A level with people gets its mesh while it loads, so the time goes to the loading scene
    // rather than to the level's first frame; one without waits for its first agent.
    engine.sceneLoaded.Subscribe(*this, [this](const Scene&) {
        dirty_ = true;
        reportedNone_ = false;
        if (engine_->FindObjectOfType<NavMeshAgent>(true)) Rebuild();
    });
}

Navigation::~Navigation() = default;

Navigation& Navigation::Of(Engine& engine) { return engine.Service<Navigation>(); }

void Navigation::SetDef(const NavMeshDef& def) {
    def_ = def;
    // Only marked here, so several changes in a row cost one build.
    dirty_ = true;
}

// Every solid collider goes in as a turned box. Spheres and capsules become the boxes around them,
// so their corners block a little more than the real shape.
NavGeometry Navigation::CollectGeometry() const {
    NavGeometry g;
    for (Collider* c : engine_->FindObjectsOfType<Collider>()) {
        if (!Solid(*c)) continue;
        const Transform& t = c->transform();
        const ColliderShape s = c->WorldShape(t.lossyScale());
        glm::vec3 half = s.halfExtents;
        if (s.kind == ColliderShape::Kind::Sphere) {
            half = glm::vec3(s.radius);
        } else if (s.kind == ColliderShape::Kind::Capsule) {
            half = glm::vec3(s.radius);
            // An upright capsule of radius 0.3 and height 2 gives (0.3, 1, 0.3). One shorter than
            // its own diameter counts as a sphere.
            half[s.axis] = std::max(s.radius, s.height * 0.5f);
        }
        // One infinite or NaN component spoils the sum, so a single test covers all three.
        if (!std::isfinite(half.x + half.y + half.z)) continue;
        g.AddBox(c->worldCenter(), t.rotation(), glm::abs(half));
    }
    return g;
}

bool Navigation::Rebuild() {
    const auto started = std::chrono::steady_clock::now();
    // Slots are indices into the old crowd and would point at nothing, or at another agent, in the
    // new one. The crowd goes before the mesh because it points into it.
    for (Ref<NavMeshAgent>& a : agents_)
        if (a) Unplace(*a);
    crowd_.reset();
    mesh_.reset();
    // Cleared before the build, so a level with nothing walkable is not built again every frame.
    // The next scene load or SetDef allows another try.
    dirty_ = false;
    std::string error;
    mesh_ = NavMesh::Build(CollectGeometry(), def_, error);
    timings_.build = Seconds(started);
    if (!mesh_) {
        if (!reportedNone_)
            engine_->log().Warning("Navigation: " + engine_->activeScene().name + " has no walkable area (" +
                                   error + "); its agents stand still");
        reportedNone_ = true;
        return false;
    }
    PlaceAll();
    return true;
}

// Takes a ready mesh in place of a build. Null leaves the agents unplaced, and because dirty_ is
// cleared no build follows on its own.
void Navigation::Use(std::unique_ptr<NavMesh> mesh) {
    for (Ref<NavMeshAgent>& a : agents_)
        if (a) Unplace(*a);
    crowd_.reset();
    mesh_ = std::move(mesh);
    dirty_ = false;
    if (mesh_) PlaceAll();
}

const NavMesh* Navigation::mesh() {
    EnsureMesh();
    return mesh_.get();
}

void Navigation::EnsureMesh() {
    if (dirty_) Rebuild();
}

void Navigation::PlaceAll() {
    if (!mesh_) return;
    crowd_ = std::make_unique<NavCrowdNative>();
    crowd_->crowd = dtAllocCrowd();
    if (!crowd_->crowd || !crowd_->crowd->init(kMaxAgents, kMaxAgentRadius, mesh_->native().mesh)) {
        engine_->log().Error("Navigation: the crowd could not be made; agents stand still");
        crowd_.reset();
        return;
    }
    // Changes a copy of preset 0 and stores it back; ParamsOf selects that preset for each agent.
    dtObstacleAvoidanceParams avoid = *crowd_->crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;  // the low-quality preset: half the samples, and people still pass apart
    crowd_->crowd->setObstacleAvoidanceParams(0, &avoid);
    for (Ref<NavMeshAgent>& a : agents_)
        if (a) Place(*a);
}

std::size_t Navigation::agentCount() const {
    return static_cast<std::size_t>(
        std::count_if(agents_.begin(), agents_.end(), [](const auto& a) { return !!a; }));
}

static dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.1f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    // Ranges grow with the radius: 0.3 gives 3.6 for neighbours and 9 for path shortcuts. The
    // lower clamp keeps both above zero.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    return p;
}

bool Navigation::Place(NavMeshAgent& a) {
    // An agent already in the crowd counts as placed, so repeated calls are harmless.
    if (a.slot_ >= 0 || !crowd_ || !mesh_) return a.slot_ >= 0;
    const glm::vec3 at = a.transform().position();
    const auto on = mesh_->Nearest(at, kPlaceReach, kPlaceReachUp);
    if (!on) {
        if (!a.warnedOff_)
            a.log().Warning("NavMeshAgent on " + a.name() +
                            ": no walkable ground near where it stands; it stays put");
        // Shared with SetDestination, so after this warning a failed request stays quiet too,
        // until one succeeds.
        a.warnedOff_ = true;
        return false;
    }
    const dtCrowdAgentParams p = ParamsOf(a);
    a.slot_ = crowd_->crowd->addAgent(&on->x, &p);
    // The crowd starts from the snapped point, but the object has not been moved there; Step
    // leaves it alone until the agent walks.
    a.wrote_ = false;
    return a.slot_ >= 0;
}

// Leaves hasTarget_ and target_ untouched, so the caller decides whether the walk goes on.
void Navigation::Unplace(NavMeshAgent& a) {
    if (a.slot_ >= 0 && crowd_) crowd_->crowd->removeAgent(a.slot_);
    a.slot_ = -1;
    a.velocity_ = glm::vec3(0.0f);
}

void Navigation::Add(NavMeshAgent& a) {
    if (std::none_of(agents_.begin(), agents_.end(), [&a](const auto& r) { return r.get() == &a; }))
        agents_.emplace_back(&a);
    if (!dirty_) Place(a);  // else placed when the mesh is built
}

void Navigation::Remove(NavMeshAgent& a) {
    Unplace(a);
    for (Ref<NavMeshAgent>& r : agents_)
        if (r.get() == &a) r = nullptr;
    // Also drops entries whose agent no longer exists.
    std::erase_if(agents_, [](const auto& r) { return !r; });
}

bool Navigation::RequestMove(NavMeshAgent& a, const glm::vec3& target) {
    // Must come before slot_ is read, since a rebuild replaces the crowd and hands out new slots.
    EnsureMesh();
    if (!mesh_ || !crowd_) return false;
    if (a.slot_ < 0 && !Place(a)) return false;
    dtNavMeshQuery* q = mesh_->native().query;
    const float extents[3] = {kPlaceReach, kPlaceReachUp, kPlaceReach};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(q->findNearestPoly(&target.x, extents, crowd_->crowd->getFilter(0), &ref, nearest)) ||
        !ref)
        return false;
    if (!crowd_->crowd->requestMoveTarget(a.slot_, ref, nearest)) return false;
    // Stores the snapped point, so arrival is measured to a spot on the mesh even when the request
    // was beside it.
    a.target_ = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

void Navigation::ResetMove(NavMeshAgent& a) {
    if (a.slot_ >= 0 && crowd_) crowd_->crowd->resetMoveTarget(a.slot_);
}

void Navigation::UpdateParams(NavMeshAgent& a) {
    if (a.slot_ < 0 || !crowd_) return;
    const dtCrowdAgentParams p = ParamsOf(a);
    crowd_->crowd->updateAgentParameters(a.slot_, &p);
}

void Navigation::Step(float seconds) {
    if (agents_.empty()) return;
    const auto started = std::chrono::steady_clock::now();
    EnsureMesh();
    // Written as a negated comparison so that NaN is refused along with zero and negative time.
    if (!crowd_ || !(seconds > 0) || !std::isfinite(seconds)) {
        timings_.step = Seconds(started);
        return;
    }
    dtCrowd& crowd = *crowd_->crowd;
    // An object moved by someone else (snapped back to its seat) is where the agent walks on from.
    for (Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent* a = r.get();
        if (!a || a->slot_ < 0 || !a->wrote_) continue;
        const glm::vec3 at = a->transform().position();
        // The small tolerance keeps rounding from looking like a move. Placing the agent again
        // clears wrote_, so it is not checked again until Step has written its object.
        if (glm::distance(at, a->written_) > 1e-3f) {
            const bool walking = a->hasTarget_;
            Unplace(*a);
            if (Place(*a) && walking) RequestMove(*a, a->target_);
        }
    }
    crowd.update(seconds, nullptr);
    for (Ref<NavMeshAgent>& r : agents_) {
        NavMeshAgent* a = r.get();
        if (!a || a->slot_ < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a->slot_);
        if (!ag || !ag->active) continue;
        const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
        a->velocity_ = glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
        // A standing agent leaves its object alone: someone seated beside a chair stays seated
        // until it is asked to walk.
        if (!a->hasTarget_ && !a->wrote_ && glm::length(a->velocity_) < 1e-3f) continue;
        Transform& t = a->transform();
        t.SetPosition(pos);
        const glm::vec2 flat(a->velocity_.x, a->velocity_.z);
        if (a->updateRotation && glm::length(flat) > 0.05f) {
            // Yaw 0 faces +z, hence x before z: walking along +x gives 90 degrees. The speed test
            // above keeps a nearly still agent from twitching.
            const float want = glm::degrees(std::atan2(flat.x, flat.y));
            const float have = t.eulerAngles().y;
            // Wraps the difference to the shorter way round. From 170 to -170 it is -340, plus 540
            // gives 200, minus 180 gives a turn of +20 instead of -340.
            float turn = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
            // At 360 degrees per second and a 0.02 second frame the limit is 7.2 degrees, so that
            // turn takes three frames.
            const float most = a->angularSpeed * seconds;
            turn = std::clamp(turn, -most, most);
            t.SetRotation(glm::angleAxis(glm::radians(have + turn), glm::vec3(0, 1, 0)));
        }
        // Read back from the transform instead of copied from pos, so rounding in the transform is
        // not taken for an outside move next frame.
        a->written_ = t.position();
        a->wrote_ = true;
        if (a->hasTarget_) {
            // Height is left out, so a difference between the crowd's height and the target's
            // can't prevent arrival. The floor of 0.05 keeps a stoppingDistance of zero reachable.
            const glm::vec2 left(a->target_.x - pos.x, a->target_.z - pos.z);
            if (glm::length(left) <= std::max(a->stoppingDistance, 0.05f)) {
                crowd.resetMoveTarget(a->slot_);
                a->hasTarget_ = false;
                a->arrivedOnce_ = true;
            }
        }
    }
    timings_.step = Seconds(started);
}

}  // namespace vm
