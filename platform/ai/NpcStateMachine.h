// The NPC behaviour state machine: named states read from content, one active at a time, changed
// by name or by a state's own timing. A state plays its clips on the NPC's legacy animation and,
// when it walks, drives the NPC's navigation agent: "Idle" and "Play" stand (an idle cycles its
// clips, a reaction plays for its duration and hands over), "Seek" follows the nearest tagged
// object for a while and walks back home, "Patrol" walks the children of a transform in turn.
// Runs in Update; the agent moves the object after it.
#pragma once

#include "platform/ai/TaggedObjectFinder.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

#include <glm/glm.hpp>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Animation;
class NavMeshAgent;
class Transform;

/// What a state does. Content names the kinds "Idle", "Play", "Seek" and "Patrol".
enum class NpcStateKind { Idle, Play, Seek, Patrol };

struct NpcStateDef {
    std::string name{};
    NpcStateKind kind = NpcStateKind::Idle;
    /// Idle: cycled, one every `clipEvery` seconds; Play: the first plays on entry; Seek and
    /// Patrol: the first plays while standing.
    std::vector<std::string> clips{};
    float clipEvery = 4;
    /// Seek and Patrol: played while walking.
    std::string walkClip{};
    /// > 0: after this many seconds in the state the machine changes to `next`.
    float duration = 0;
    /// Where a timed state goes, and where Seek goes once it is home again ("" stays).
    std::string next{};
    /// Seek: seconds of following the nearest object of the finder's tags before walking home
    /// (0: straight home).
    float chase = 0;
    /// Patrol: seconds standing at each point.
    float wait = 1;
};

/// Content: {"name": "Duck", "kind": "Play", "clips": ["Duck"], "duration": 3, "next": "Seek"}.
template <>
struct FieldTraits<NpcStateDef> {
    static bool Read(NpcStateDef& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(const NpcStateDef& f) { return f.name; }
};

class NpcStateMachine : public Component {
    VM_COMPONENT(NpcStateMachine, Component)
public:
    static void Describe(TypeBuilder<NpcStateMachine>& t);

    std::vector<NpcStateDef> states;
    /// The state it starts in; empty: the first.
    std::string initialState;
    /// Tags its finder looks for.
    std::vector<std::string> tags{"Player"};
    /// The points at which the machine itself caches the tagged objects: any of "Awake",
    /// "StateChange", "EveryFrame" (a search of the scene each frame: for few machines only).
    std::vector<std::string> cacheOn{"Awake", "StateChange"};
    /// The clips it plays; null: the first legacy animation on the object or its children.
    Ref<Animation> anim;
    /// The patrol state's points: the children of this object, in order.
    Ref<GameObject> patrolPoints;

    /// The active state's name; "" when there are no states.
    const std::string& currentStateName() const;
    /// Makes `name` the active state (entering it afresh even when it is active). An unknown name
    /// is logged (once per name) and changes nothing.
    bool ChangeState(std::string_view name);
    /// Gives the patrol state its points (the children of `points`); without children the
    /// patrol stands still, with one log line.
    void SetPatrolPoints(GameObject* points);
    /// Caches the tagged objects for `point` now, whatever `cacheOn` says.
    void CacheTagged(CachePoint point);
    TaggedObjectFinder& finder() { return finder_; }
    /// Where the NPC lives: its position when the machine started. Seek walks back to it.
    glm::vec3 home() const { return home_; }
    float timeInState() const { return timeInState_; }
    /// The patrol point it walks to (or, standing, walks to next); -1 when not patrolling.
    int patrolIndex() const { return patrolIndex_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    const NpcStateDef* Current() const;
    void Enter(int index);
    void Play(const std::string& clip);
    void UpdateIdle(const NpcStateDef& s);
    void UpdateSeek(const NpcStateDef& s);
    void UpdatePatrol(const NpcStateDef& s);
    void WalkOrStandClip(const NpcStateDef& s);
    bool Caches(CachePoint point) const;
    int Find(std::string_view name) const;

    TaggedObjectFinder finder_;
    int current_ = -1;
    float timeInState_ = 0;
    int clipIndex_ = 0;
    float nextRepath_ = 0;
    bool goingHome_ = false;
    int patrolIndex_ = -1;
    float waitLeft_ = 0;
    bool patrolWalking_ = false;
    bool warnedEmptyPatrol_ = false;
    bool started_ = false;
    glm::vec3 home_{0.0f};
    std::vector<bool> cachePoints_ = std::vector<bool>(3, false);
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace vm
