/*
 * Runs one named state at a time and turns it into animation clips and agent destinations. Awake
 * checks the state list, copies the tags to the finder and picks the first index; Start records
 * the home position and enters that state. Each Update adds to timeInState_, runs the step for the
 * state's kind, then applies the timed change to `next`. Every change after Start goes through
 * Enter, which resets the per-state counters that the steps rely on. Seek takes its targets from
 * the finder's latest list, so what it sees is as fresh as the last caching.
 */
#include "platform/ai/NpcStateMachine.h"

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vm {

namespace {

constexpr float kFade = 0.25f;
constexpr float kRepathEvery = 0.5f;  // seconds between new paths to a moving target
constexpr float kWalking = 0.15f;     // speed above which the walk clip plays

struct KindName {
    NpcStateKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {{NpcStateKind::Idle, "Idle"},
                               {NpcStateKind::Play, "Play"},
                               {NpcStateKind::Seek, "Seek"},
                               {NpcStateKind::Patrol, "Patrol"}};

// A missing key is a success and leaves `out` at its default; a wrong type, a negative or a
// non-finite number fails the whole state.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) return false;
    const float v = j[key].get<float>();
    if (!std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

bool ReadText(const nlohmann::json& j, const char* key, std::string& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return false;
    out = j[key].get<std::string>();
    return true;
}

}  // namespace

bool FieldTraits<NpcStateDef>::Read(NpcStateDef& f, const nlohmann::json& j, FieldContext&) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
        j["name"].get<std::string>().empty())
        return false;
    // Filled apart from `f`, which is assigned only at the end, so a rejected entry leaves the
    // target unchanged.
    NpcStateDef read{.name = j["name"].get<std::string>()};
    if (j.contains("kind")) {
        if (!j["kind"].is_string()) return false;
        bool known = false;
        for (const KindName& k : kKinds)
            if (j["kind"].get<std::string>() == k.name) {
                read.kind = k.kind;
                known = true;
            }
        if (!known) return false;
    }
    if (j.contains("clips")) {
        if (!j["clips"].is_array()) return false;
        for (const auto& c : j["clips"]) {
            if (!c.is_string()) return false;
            read.clips.push_back(c.get<std::string>());
        }
    }
    if (!ReadNumber(j, "clipEvery", read.clipEvery) || !ReadNumber(j, "duration", read.duration) ||
        !ReadNumber(j, "chase", read.chase) || !ReadNumber(j, "wait", read.wait) ||
        !ReadText(j, "walkClip", read.walkClip) || !ReadText(j, "next", read.next))
        return false;
    // UpdateIdle divides by clipEvery, so an explicit 0 is replaced by the default.
    if (read.clipEvery <= 0) read.clipEvery = 4;
    f = std::move(read);
    return true;
}

void NpcStateMachine::Describe(TypeBuilder<NpcStateMachine>& t) {
    t.field("states", &NpcStateMachine::states)
        .field("initialState", &NpcStateMachine::initialState)
        .field("tags", &NpcStateMachine::tags)
        .field("cacheOn", &NpcStateMachine::cacheOn)
        .field("anim", &NpcStateMachine::anim)
        .field("patrolPoints", &NpcStateMachine::patrolPoints);
    t.info().operations["ChangeState"] = OperationInfo{
        "ChangeState",
        [](Component& c, const Value& v) { static_cast<NpcStateMachine&>(c).ChangeState(ValueText(v)); }};
}

const std::string& NpcStateMachine::currentStateName() const {
    static const std::string kNone;
    const NpcStateDef* s = Current();
    return s ? s->name : kNone;
}

// Null before a state is chosen, and also when `states` has since become shorter than the index.
const NpcStateDef* NpcStateMachine::Current() const {
    return current_ >= 0 && current_ < static_cast<int>(states.size())
               ? &states[static_cast<std::size_t>(current_)]
               : nullptr;
}

// The first match wins, so a later state with the same name can't be reached by name.
int NpcStateMachine::Find(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

bool NpcStateMachine::Caches(CachePoint point) const { return cachePoints_[static_cast<std::size_t>(point)]; }

void NpcStateMachine::Awake() {
    for (std::size_t i = 0; i < states.size(); ++i) {
        // For names A, B, A the third entry finds index 0 instead of 2, which marks it as a
        // repeat.
        if (Find(states[i].name) != static_cast<int>(i))
            log().Warning("NpcStateMachine on " + name() + ": state '" + states[i].name +
                          "' is listed twice; the first is used");
        if (!states[i].next.empty() && Find(states[i].next) < 0) {
            log().Warning("NpcStateMachine on " + name() + ": state '" + states[i].name + "' goes to '" +
                          states[i].next + "', which is not a state; it stays instead");
            // An empty `next` means stay. Left in place, the unknown name would make Update
            // attempt a failing change every frame once the duration had passed.
            states[i].next.clear();
        }
    }
    for (const std::string& p : cacheOn) {
        CachePoint point{};
        if (CachePointFromName(p, point))
            cachePoints_[static_cast<std::size_t>(point)] = true;
        else
            log().Warning("NpcStateMachine on " + name() + ": no cache point '" + p +
                          "' (Awake, StateChange, EveryFrame); left out");
    }
    // Copied once, and before the Awake caching below needs it. Later edits to `tags` don't reach
    // the finder; change finder().tags for that.
    finder_.tags = tags;
    if (states.empty()) {
        log().Warning("NpcStateMachine on " + name() + " has no states; it does nothing");
    } else {
        current_ = initialState.empty() ? 0 : Find(initialState);
        if (current_ < 0) {
            log().Warning("NpcStateMachine on " + name() + ": no initial state '" + initialState +
                          "'; starts in '" + states[0].name + "'");
            current_ = 0;
        }
    }
    if (Caches(CachePoint::Awake)) CacheTagged(CachePoint::Awake);
}

void NpcStateMachine::Start() {
    // Home must be known before Enter, as Seek walks back to it.
    home_ = transform().position();
    if (!anim) anim = gameObject().GetComponentInChildren<Animation>();
    started_ = true;
    if (current_ >= 0) Enter(current_);
}

bool NpcStateMachine::ChangeState(std::string_view n) {
    const int index = Find(n);
    if (index < 0) {
        // insert reports whether the name is new, which limits the log to one line per name.
        if (warned_.insert(std::string(n)).second)
            log().Warning("NpcStateMachine on " + name() + ": no state '" + std::string(n) + "'; stays in '" +
                          currentStateName() + "'");
        return false;
    }
    if (!started_) {
        // Entering now would start clips and paths before Start has found the animation and the
        // home position. The index replaces the one Awake chose.
        current_ = index;  // entered when the machine starts
        return true;
    }
    Enter(index);
    return true;
}

void NpcStateMachine::CacheTagged(CachePoint point) { finder_.Cache(engine(), point); }

void NpcStateMachine::SetPatrolPoints(GameObject* points) {
    patrolPoints = points;
    warnedEmptyPatrol_ = false;
    const NpcStateDef* s = Current();
    // Entering the patrol again drops the path to an old point and starts at the first new one.
    if (s && s->kind == NpcStateKind::Patrol && started_) Enter(current_);
}

// Begins a state from zero, also when it is already active. Any field that a state's step carries
// from frame to frame has to be reset here, or the next state inherits it.
void NpcStateMachine::Enter(int index) {
    current_ = index;
    timeInState_ = 0;
    clipIndex_ = 0;
    nextRepath_ = 0;
    goingHome_ = false;
    waitLeft_ = 0;
    patrolWalking_ = false;
    const NpcStateDef& s = states[static_cast<std::size_t>(index)];
    patrolIndex_ = s.kind == NpcStateKind::Patrol ? 0 : -1;
    // Cached before the state's first step, so a Seek starts with objects found now.
    if (Caches(CachePoint::StateChange)) CacheTagged(CachePoint::StateChange);
    NavMeshAgent* agent = gameObject().GetComponent<NavMeshAgent>();
    // A path left by the previous state would make hasPath true, and a patrol would first walk
    // that path to its end.
    if (agent && agent->isActiveAndEnabled()) agent->ResetPath();
    if (!s.clips.empty()) Play(s.clips.front());
}

// WalkOrStandClip calls this every frame; the IsPlaying test lets it start a fade only when the
// clip isn't enabled. A clip that ran out is started again.
void NpcStateMachine::Play(const std::string& clip) {
    if (anim && !clip.empty() && !anim->IsPlaying(clip)) anim->CrossFade(clip, kFade);
}

void NpcStateMachine::Update() {
    if (Caches(CachePoint::EveryFrame)) CacheTagged(CachePoint::EveryFrame);
    const NpcStateDef* s = Current();
    if (!s) return;
    // UpdateSeek may change the state, after which `s` describes the old one. The comparison below
    // keeps the old duration from being applied to the new state. Entering the same state again is
    // covered by timeInState_ being back at 0.
    const int entered = current_;
    timeInState_ += engine().time().deltaTime;
    switch (s->kind) {
        case NpcStateKind::Idle:
            UpdateIdle(*s);
            break;
        case NpcStateKind::Play:
            // Enter has already started the clip; only the duration check below remains.
            break;
        case NpcStateKind::Seek:
            UpdateSeek(*s);
            break;
        case NpcStateKind::Patrol:
            UpdatePatrol(*s);
            break;
    }
    if (current_ == entered && s->duration > 0 && timeInState_ >= s->duration && !s->next.empty())
        ChangeState(s->next);
}

void NpcStateMachine::UpdateIdle(const NpcStateDef& s) {
    if (s.clips.size() < 2) return;
    // clipIndex_ counts periods without wrapping. With three clips and clipEvery 4, 9 seconds
    // gives 2 and the third clip, 12 seconds gives 3 and, modulo 3, the first. A long frame can
    // skip clips.
    const int due = static_cast<int>(timeInState_ / s.clipEvery);
    if (due == clipIndex_) return;
    clipIndex_ = due;
    Play(s.clips[static_cast<std::size_t>(due) % s.clips.size()]);
}

void NpcStateMachine::WalkOrStandClip(const NpcStateDef& s) {
    const NavMeshAgent* agent = gameObject().GetComponent<NavMeshAgent>();
    const bool walking = agent && glm::length(agent->velocity()) > kWalking;
    // A walking NPC without a walk clip falls through to the standing one.
    if (walking && !s.walkClip.empty())
        Play(s.walkClip);
    else if (!s.clips.empty())
        Play(s.clips.front());
}

// Two phases: following until `chase` seconds have passed or no target is found, then walking
// home. goingHome_ makes the turn final until the state is entered again. While the agent is off
// the step does nothing, but timeInState_ still grows and uses up the chase time.
void NpcStateMachine::UpdateSeek(const NpcStateDef& s) {
    NavMeshAgent* agent = gameObject().GetComponent<NavMeshAgent>();
    if (!agent || !agent->isActiveAndEnabled()) return;  // its owner lets it walk when it may
    WalkOrStandClip(s);
    if (!goingHome_ && timeInState_ < s.chase) {
        if (timeInState_ < nextRepath_) return;
        // After a path set at 1.2 seconds the next comes at 1.7 or later; the frames between keep
        // the current one.
        nextRepath_ = timeInState_ + kRepathEvery;
        if (GameObject* target = finder_.Nearest(transform().position())) {
            agent->SetDestination(target->transform().position());
            return;
        }
    }
    if (!goingHome_) {
        goingHome_ = true;
        // If no path home can be set, the walk is given up and the state hands over at once.
        if (!agent->SetDestination(home_)) {
            if (!s.next.empty()) ChangeState(s.next);
        }
        return;
    }
    // Checked from the frame after the home destination was set. No path left is taken as having
    // arrived; with an empty `next` the NPC stays.
    if (!agent->hasPath() && !s.next.empty()) ChangeState(s.next);
}

void NpcStateMachine::UpdatePatrol(const NpcStateDef& s) {
    const Transform* points = patrolPoints ? &patrolPoints->transform() : nullptr;
    if (!points || points->childCount() == 0) {
        if (!warnedEmptyPatrol_)
            log().Warning(
                "NpcStateMachine on " + name() + ": the patrol state '" + s.name + "' has no points (" +
                (points ? "'" + points->gameObject().name + "' has no children" : std::string("none given")) +
                "); it stands still");
        warnedEmptyPatrol_ = true;
        return;
    }
    NavMeshAgent* agent = gameObject().GetComponent<NavMeshAgent>();
    if (!agent || !agent->isActiveAndEnabled()) return;
    WalkOrStandClip(s);
    const int n = points->childCount();
    // The children may have become fewer: index 4 with 3 children left becomes 1. The empty case
    // has returned above, so `n` is not 0.
    patrolIndex_ %= n;
    if (agent->hasPath()) return;
    // patrolWalking_ tells an arrival from standing or from a fresh entry, since hasPath is false
    // in all three. The index moves on at arrival, before the wait.
    if (patrolWalking_) {  // arrived: stand a while, then on to the next point
        patrolWalking_ = false;
        waitLeft_ = s.wait;
        patrolIndex_ = (patrolIndex_ + 1) % n;
    }
    if (waitLeft_ > 0) {
        waitLeft_ -= engine().time().deltaTime;
        return;
    }
    if (agent->SetDestination(points->GetChild(patrolIndex_)->position()))
        patrolWalking_ = true;
    else
        patrolIndex_ = (patrolIndex_ + 1) % n;
}

}  // namespace vm
