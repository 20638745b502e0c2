/*
 * Runs an animator controller as a state machine per layer and writes the result to a GameObject
 * and its parts. SetController builds parameter values and layer runs indexed like the
 * controller's own lists; the setters, Play and CrossFade change that data. Advance then moves
 * each layer's normalised time, lets EvaluateTransitions fire at most one transition per layer,
 * applies the base layer's root motion and ends with ApplyPose. Parts are posed as offsets from a
 * rest pose captured on first use, which RestPose puts back when the component is disabled or its
 * controller changes.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Used in warnings; the question mark covers a value outside the enum, which the switch lets
// through.
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Rounds down rather than toward zero, so a time running backwards still lands inside the cycle:
// -0.25 gives 0.75, and a whole number gives 0.
float Fraction(float t) { return t - std::floor(t); }

// Either a place on the root's path or a distance travelled along it; yaw is in degrees.
struct RootPose {
    glm::vec3 position{0.0f};
    float yaw = 0;
};

/// The root's place at `t` in [0, 1] of one cycle, between the keys (held before the first and
/// after the last).
RootPose Sample(const std::vector<RootMotionKey>& keys, float t) {
    // Reads the first key without a check, so callers must pass at least one; RootTravel returns
    // early for an empty list.
    if (t <= keys.front().t) return {keys.front().position, keys.front().yaw};
    // Relies on keys sorted by rising t: the first key at or after t ends the segment. With keys
    // at 0.2 and 0.6, t = 0.3 gives u = 0.25.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].t) continue;
        const RootMotionKey& a = keys[i - 1];
        const RootMotionKey& b = keys[i];
        const float span = b.t - a.t;
        const float u = span > 0 ? (t - a.t) / span : 1.0f;
        // Yaw is blended as a plain number, not along the shorter way round, so keys of 0 and 360
        // make one full turn.
        return {a.position + (b.position - a.position) * u, a.yaw + (b.yaw - a.yaw) * u};
    }
    return {keys.back().position, keys.back().yaw};
}

/// How far the root travels from normalised time `from` to `to` of a state (whole cycles of a
/// looping state each add one cycle's travel).
RootPose RootTravel(const AnimatorStateDef& s, float from, float to) {
    // A state that stands still or runs backwards moves the root nowhere.
    if (s.rootMotion.empty() || to <= from) return {};
    RootPose a, b;
    if (!s.loop) {
        // Clamping ends the travel with a single play: a step from 0.9 to 1.2 counts only 0.9 to
        // 1.
        a = Sample(s.rootMotion, std::clamp(from, 0.0f, 1.0f));
        b = Sample(s.rootMotion, std::clamp(to, 0.0f, 1.0f));
        return {b.position - a.position, b.yaw - a.yaw};
    }
    a = Sample(s.rootMotion, Fraction(from));
    b = Sample(s.rootMotion, Fraction(to));
    // Each cycle boundary crossed adds one whole cycle's travel. For a root going evenly from 0 to
    // 2, a step from 0.75 to 1.25 gives 0.5 - 1.5 + 2 * 1 = 1, which is half a cycle.
    const float cycles = std::floor(to) - std::floor(from);
    const RootPose start = Sample(s.rootMotion, 0.0f);
    const RootPose end = Sample(s.rootMotion, 1.0f);
    return {b.position - a.position + (end.position - start.position) * cycles,
            b.yaw - a.yaw + (end.yaw - start.yaw) * cycles};
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("updateMode", &Animator::updateMode);
    // Content (buttons, other components) reaches the animator by name with the state or trigger.
    auto named = [&t](const char* op, void (*fn)(Animator&, const std::string&)) {
        // The handler keeps only a function pointer, which is why the lambdas below capture
        // nothing; the value arrives as text and names the state or trigger.
        t.info().operations[op] = OperationInfo{
            op, [fn](Component& c, const Value& v) { fn(static_cast<Animator&>(c), ValueText(v)); }};
    };
    named("Play", [](Animator& a, const std::string& s) { a.Play(s); });
    named("SetTrigger", [](Animator& a, const std::string& s) { a.SetTrigger(s); });
    named("ResetTrigger", [](Animator& a, const std::string& s) { a.ResetTrigger(s); });
}

void Animator::Awake() {
    if (controller_) return;  // set in code before the object woke
    // An inline controller wins over a resource name; with neither, the animator has no controller
    // and Advance only clears its deltas.
    if (controller.inlined)
        SetController(controller.inlined);
    else if (!controller.resource.empty())
        LoadController(controller.resource);
}

// Layers and parameters are left as they were, so a re-enabled animator goes on from where it
// stopped.
void Animator::OnEnable() { AnimationSystem::Of(engine()).Add(*this); }

void Animator::OnDisable() {
    AnimationSystem::Of(engine()).Remove(*this);
    RestPose();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    // Must come before the switch: posed_ follows the old controller's part list, and ApplyPose
    // rebuilds it only when the sizes differ.
    RestPose();
    controller_ = std::move(c);
    params_.clear();
    layers_.clear();
    warned_.clear();
    if (!controller_) return;
    // Values keep the controller's order, because conditions and speed parameters refer to them by
    // index.
    for (const AnimatorParameterDef& p : controller_->parameters)
        params_.push_back(ParamValue{.f = p.defaultFloat, .i = p.defaultInt, .b = p.defaultBool});
    for (const AnimatorLayerDef& l : controller_->layers) {
        LayerRun run;
        run.state = l.defaultState;
        run.weight = l.weight;
        // Stops the clock for the first step, so that the default state begins at its start
        // instead of one frame in.
        run.hold = true;
        layers_.push_back(run);
    }
}

bool Animator::LoadController(const std::string& name) {
    auto c = AnimationSystem::Of(engine()).Controller(name);
    // On failure the current controller and its playback stay untouched.
    if (!c) return false;
    controller.resource = name;
    SetController(std::move(c));
    return true;
}

void Animator::WarnOnce(const std::string& key, const std::string& line) const {
    // The insert reports whether the key is new, so a call repeated every frame logs a single
    // line. SetController empties the set, after which the same problem can be reported again.
    if (!warned_.insert(key).second) return;
    log().Warning("Animator on " + name() + ": " + line);
}

// ---------------------------------------------------------------------------------------------
// Parameters

int Animator::FindParam(std::string_view paramName, AnimatorParameterType type, const char* what) const {
    // The index returned fits both the controller's parameter list and params_. Types must match
    // exactly, with no conversion between Int and Float; on -1 the setters do nothing and the
    // getters return false or zero.
    const int index = controller_ ? controller_->FindParameter(paramName) : -1;
    if (index < 0) {
        WarnOnce(std::string("param:") + std::string(paramName),
                 "no parameter '" + std::string(paramName) + "' (" + what + " ignored)");
        return -1;
    }
    const AnimatorParameterType has = controller_->parameters[static_cast<std::size_t>(index)].type;
    if (has != type) {
        WarnOnce(
            std::string("type:") + std::string(paramName) + ":" + what,
            "parameter '" + std::string(paramName) + "' is a " + TypeName(has) + " (" + what + " ignored)");
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view n, bool value) {
    if (int i = FindParam(n, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view n) const {
    const int i = FindParam(n, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params_[static_cast<std::size_t>(i)].b;
}

void Animator::SetFloat(std::string_view n, float value) {
    // A NaN would stay for good in the clock of any state whose speed uses this parameter, since
    // Advance adds to the time already there.
    if (!std::isfinite(value)) {
        WarnOnce(std::string("nan:") + std::string(n),
                 "SetFloat '" + std::string(n) + "' with a value that is not a number ignored");
        return;
    }
    if (int i = FindParam(n, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        params_[static_cast<std::size_t>(i)].f = value;
}

float Animator::GetFloat(std::string_view n) const {
    const int i = FindParam(n, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view n, int value) {
    if (int i = FindParam(n, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        params_[static_cast<std::size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view n) const {
    const int i = FindParam(n, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params_[static_cast<std::size_t>(i)].i : 0;
}

void Animator::SetTrigger(std::string_view n) {
    // A trigger uses the bool slot of its parameter and stays set across steps until Fire uses it
    // up, ResetTrigger clears it or the controller is replaced.
    if (int i = FindParam(n, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view n) {
    if (int i = FindParam(n, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        params_[static_cast<std::size_t>(i)].b = false;
}

// Asks without a warning, unlike the getters, so it suits testing for an optional parameter.
bool Animator::HasParameter(std::string_view n) const {
    return controller_ && controller_->FindParameter(n) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Playing

int Animator::ResolveLayer(std::string_view state, int layer, const char* what) const {
    if (!controller_) {
        WarnOnce("nocontroller",
                 "no controller; " + std::string(what) + " '" + std::string(state) + "' ignored");
        return -1;
    }
    // A negative layer means the first layer that has the state. Any index returned is one where
    // FindState succeeds, so Play and CrossFade use its result unchecked.
    if (layer < 0) {
        for (std::size_t i = 0; i < controller_->layers.size(); ++i)
            if (controller_->layers[i].FindState(state) >= 0) return static_cast<int>(i);
    } else if (layer < layerCount()) {
        if (controller_->layers[static_cast<std::size_t>(layer)].FindState(state) >= 0) return layer;
    } else {
        WarnOnce("layer:" + std::to_string(layer),
                 "no layer " + std::to_string(layer) + "; " + what + " ignored");
        return -1;
    }
    WarnOnce(std::string("state:") + std::string(state),
             "no state '" + std::string(state) + "'" +
                 (layer >= 0 ? " on layer " + std::to_string(layer) : "") + "; " + what + " ignored");
    return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    const int l = ResolveLayer(state, layer, "Play");
    if (l < 0) return;
    LayerRun& run = layers_[static_cast<std::size_t>(l)];
    run.state = controller_->layers[static_cast<std::size_t>(l)].FindState(state);
    // Equal time and previous mean that the jump itself counts as no root travel. The hold keeps
    // the next step from moving past this time, and any fade under way is dropped.
    run.time = run.previous = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    run.hold = true;
    run.next = -1;
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    // Written as a negation so that a NaN duration also takes this path.
    if (!(duration > 0) || !std::isfinite(duration)) {
        Play(state, layer, normalizedTime);
        return;
    }
    const int l = ResolveLayer(state, layer, "CrossFade");
    if (l < 0) return;
    LayerRun& run = layers_[static_cast<std::size_t>(l)];
    const int target = controller_->layers[static_cast<std::size_t>(l)].FindState(state);
    // With no state to fade from, the target starts outright on the layer already resolved.
    if (run.state < 0) {
        Play(state, l, normalizedTime);
        return;
    }
    // Asking for the same target every frame lets the running fade continue instead of restarting
    // it.
    if (run.next == target) return;
    if (run.next >= 0) {  // interrupted: fade on from where the earlier fade was heading
        run.state = run.next;
        run.time = run.previous = run.nextTime;
    }
    // The layer keeps its old state until the fade ends; the incoming one runs beside it on its
    // own clock.
    run.next = target;
    run.nextTime = run.nextPrevious = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    run.fadeDuration = duration;
    run.fadeElapsed = 0;
}

// ---------------------------------------------------------------------------------------------
// Reading

const AnimatorLayerDef* Animator::LayerDef(int layer) const {
    // SetController makes one run per controller layer, so an index that passes here is valid for
    // both lists.
    if (!controller_ || layer < 0 || layer >= layerCount()) {
        WarnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer));
        return nullptr;
    }
    return &controller_->layers[static_cast<std::size_t>(layer)];
}

// Leaves the range check and warning to LayerDef. A non-null result means LayerDef is non-null for
// the same index, which the readers below rely on.
const Animator::LayerRun* Animator::Run(int layer) const {
    return LayerDef(layer) ? &layers_[static_cast<std::size_t>(layer)] : nullptr;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (controller_)
        for (std::size_t i = 0; i < controller_->layers.size(); ++i)
            if (controller_->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

std::string Animator::GetLayerName(int layer) const {
    const AnimatorLayerDef* def = LayerDef(layer);
    return def ? def->name : std::string();
}

float Animator::GetLayerWeight(int layer) const {
    const LayerRun* run = Run(layer);
    return run ? run->weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Run is called for its range check and warning. Weights are clamped, so 1.5 is stored as 1.
    if (!Run(layer) || !std::isfinite(weight)) return;
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::StateSpeed(const AnimatorStateDef& s) const {
    float v = s.speed;
    // A negative index means no speed parameter. Otherwise its float value multiplies: a state
    // speed of 1.5 with the parameter at 2 plays at 3.
    if (s.speedParameter >= 0) v *= params_[static_cast<std::size_t>(s.speedParameter)].f;
    return v;
}

// During a fade this still describes the state being left; GetNextStateInfo has the one coming in.
// Time is in cycles and keeps counting, so 2.25 in a looping state is a quarter into the third
// cycle.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    const LayerRun* run = Run(layer);
    if (!run || run->state < 0) return {};
    const AnimatorStateDef& s = LayerDef(layer)->states[static_cast<std::size_t>(run->state)];
    return {s.name, run->time, s.length, s.loop, StateSpeed(s)};
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    const LayerRun* run = Run(layer);
    if (!run || run->next < 0) return {};
    const AnimatorStateDef& s = LayerDef(layer)->states[static_cast<std::size_t>(run->next)];
    return {s.name, run->nextTime, s.length, s.loop, StateSpeed(s)};
}

// During a fade only the state being left matches; the target counts once it has become the
// current state.
bool Animator::IsInState(int layer, std::string_view state) const {
    const LayerRun* run = Run(layer);
    return run && run->state >= 0 &&
           LayerDef(layer)->states[static_cast<std::size_t>(run->state)].name == state;
}

bool Animator::IsInTransition(int layer) const {
    const LayerRun* run = Run(layer);
    return run && run->next >= 0;
}

float Animator::GetTransitionProgress(int layer) const {
    const LayerRun* run = Run(layer);
    if (!run || run->next < 0 || run->fadeDuration <= 0) return 0.0f;
    return std::clamp(run->fadeElapsed / run->fadeDuration, 0.0f, 1.0f);
}

// Checks the range itself instead of calling Run, so a wrong layer gives false without a warning.
bool Animator::HasState(int layer, std::string_view state) const {
    return controller_ && layer >= 0 && layer < layerCount() &&
           controller_->layers[static_cast<std::size_t>(layer)].FindState(state) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Stepping

bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const {
    // Every condition must hold; with none, the result is true and the transition depends only on
    // its exit time.
    for (const AnimatorConditionDef& c : t.conditions) {
        const ParamValue& v = params_[static_cast<std::size_t>(c.parameter)];
        const bool isInt =
            controller_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Int;
        // Greater and Less compare as floats, so an Int is converted first. Equals and NotEqual
        // stay with integers and round the threshold: 2.6 is compared as 3.
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = v.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                holds = v.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransitionDef& t, const LayerRun& run,
                               const AnimatorLayerDef& def) const {
    if (!t.hasExitTime) return true;
    // The second test of the loop case catches a step that jumps over the exit: with an exit time
    // of 0.9, going from 0.85 to 1.05 leaves a fraction of 0.05, but the cycle count rose from 0
    // to 1.
    const AnimatorStateDef& s = def.states[static_cast<std::size_t>(run.state)];
    // Below one cycle a looping state reaches its exit time again in every cycle; otherwise once.
    if (s.loop && t.exitTime < 1)
        return Fraction(run.time) >= t.exitTime || std::floor(run.time) > std::floor(run.previous);
    // Time counts on through loops, so an exit time of 2.5 on a looping state means two and a half
    // cycles.
    return run.time >= t.exitTime;
}

// Uses up the transition's triggers first. Layers share the parameters, so a trigger spent here is
// already off when Advance reaches the layers after this one.
void Animator::Fire(LayerRun& run, const AnimatorTransitionDef& t) {
    for (const AnimatorConditionDef& c : t.conditions)
        if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type ==
            AnimatorParameterType::Trigger)
            params_[static_cast<std::size_t>(c.parameter)].b = false;
    // Without a duration the change is a cut: the target starts at the offset and is held for the
    // next step, as in Play.
    if (t.duration <= 0) {
        run.state = t.to;
        run.time = run.previous = t.offset;
        run.hold = true;
        run.next = -1;
        return;
    }
    if (run.next >= 0) {  // an Any-state transition interrupting a fade
        run.state = run.next;
        run.time = run.nextTime;
        run.previous = run.nextPrevious;
    }
    run.next = t.to;
    run.nextTime = run.nextPrevious = t.offset;
    run.fadeDuration = t.duration;
    run.fadeElapsed = 0;
}

void Animator::EvaluateTransitions(LayerRun& run, const AnimatorLayerDef& def) {
    if (run.state < 0) return;
    for (int index : def.anyStateTransitions) {
        const AnimatorTransitionDef& t = def.transitions[static_cast<std::size_t>(index)];
        // An Any-state transition is compared with where the layer is heading. Without the skip, a
        // Bool that stays true could start the same state again on every step.
        const int heading = run.next >= 0 ? run.next : run.state;
        if (t.to == heading && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t) && ExitTimeReached(t, run, def)) {
            Fire(run, t);
            return;
        }
    }
    if (run.next >= 0) return;  // a fade runs to its end before the state's own transitions count
    // Order in the controller decides: the first transition that passes wins, and the others wait
    // for a later step.
    for (int index : def.stateTransitions[static_cast<std::size_t>(run.state)]) {
        const AnimatorTransitionDef& t = def.transitions[static_cast<std::size_t>(index)];
        if (ConditionsHold(t) && ExitTimeReached(t, run, def)) {
            Fire(run, t);
            return;
        }
    }
}

void Animator::Advance(float seconds) {
    // Cleared before any return, so a step without root motion does not leave the movement of the
    // step before.
    deltaPosition_ = glm::vec3(0.0f);
    deltaYaw_ = 0;
    if (!controller_) return;
    // A negative animator speed stops playback instead of reversing it, and a non-finite input
    // counts as no time, which keeps it out of the clocks.
    const float dt = std::isfinite(seconds) && std::isfinite(speed) ? std::max(0.0f, seconds * speed) : 0.0f;
    RootPose travel;
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        const AnimatorLayerDef& def = controller_->layers[l];
        if (run.state < 0) continue;
        const AnimatorStateDef& from = def.states[static_cast<std::size_t>(run.state)];
        // The hold lasts one step and covers only this state's clock; a fade running beside it
        // still advances.
        if (run.hold) {
            run.hold = false;
            run.previous = run.time;
        } else {
            run.previous = run.time;
            // Time is in cycles, so seconds are divided by the state's length: 0.1 s at speed 1 in
            // a 2 s state adds 0.05.
            run.time += dt * StateSpeed(from) / from.length;
        }
        RootPose moved = RootTravel(from, run.previous, run.time);
        if (run.next >= 0) {
            const AnimatorStateDef& to = def.states[static_cast<std::size_t>(run.next)];
            run.nextPrevious = run.nextTime;
            run.nextTime += dt * StateSpeed(to) / to.length;
            // Counted before the weight is taken, so the last step of a fade blends at exactly 1.
            // With 0.1 s of a 0.25 s fade elapsed, the root gets 0.6 of the old travel and 0.4 of
            // the new.
            run.fadeElapsed += dt;
            // Root motion blends from the state faded from to the one faded to.
            const float w = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
            const RootPose other = RootTravel(to, run.nextPrevious, run.nextTime);
            moved.position = moved.position * (1 - w) + other.position * w;
            moved.yaw = moved.yaw * (1 - w) + other.yaw * w;
            // The incoming state takes over before transitions are evaluated, so its own
            // transitions can fire in this same step. Its previous time comes along for the exit
            // test, which must notice a cycle that has just wrapped.
            if (run.fadeElapsed >= run.fadeDuration) {
                run.state = run.next;
                run.time = run.nextTime;
                run.previous = run.nextPrevious;
                run.next = -1;
            }
        }
        if (l == 0) travel = moved;  // the base layer carries the root
        EvaluateTransitions(run, def);
    }
    // Done after the loop, so a hook that plays a state or swaps the controller cannot disturb the
    // walk over layers_.
    if (applyRootMotion && (travel.position != glm::vec3(0.0f) || travel.yaw != 0.0f))
        ApplyRootMotion(travel.position, travel.yaw);
    // Posing comes last, so the parts show the states and times left by the transitions and by the
    // hook.
    ApplyPose();
}

namespace {

/// Where in one cycle a state shows at normalised time `t`: a loop wraps, a single play holds
/// its last pose.
float CycleTime(const AnimatorStateDef& s, float t) {
    // At 2.25 a loop shows 0.25 and a single play shows 1.
    return s.loop ? Fraction(t) : std::clamp(t, 0.0f, 1.0f);
}

// The first track for the part wins; a part the state has no track for gets the default offset.
PoseOffset StatePose(const AnimatorStateDef& s, std::size_t part, float t) {
    for (const PoseTrack& track : s.pose)
        if (track.part == static_cast<int>(part)) return SamplePose(track.keys, CycleTime(s, t));
    return {};
}

}  // namespace

PoseOffset Animator::PartOffset(std::size_t index) const {
    if (!controller_ || controller_->layers.empty() || layers_.empty()) return {};
    // Poses come from the base layer alone, as root motion does.
    const LayerRun& run = layers_[0];
    const AnimatorLayerDef& def = controller_->layers[0];
    if (run.state < 0) return {};
    PoseOffset pose = StatePose(def.states[static_cast<std::size_t>(run.state)], index, run.time);
    if (run.next >= 0 && run.fadeDuration > 0) {
        // The same weight as for root motion in Advance, so the parts and the root blend together.
        const float w = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
        pose = PoseOffset::Mix(
            pose, StatePose(def.states[static_cast<std::size_t>(run.next)], index, run.nextTime), w);
    }
    return pose;
}

void Animator::ApplyPose() {
    if (!controller_ || controller_->poseParts.empty()) return;
    // RestPose empties the list, so a size mismatch means nothing is captured yet. The current
    // transforms are taken as the rest pose, which is why this happens before any part is written.
    if (posed_.size() != controller_->poseParts.size()) {
        RestPose();
        for (const std::string& path : controller_->poseParts) {
            PosedPart part;
            if (Transform* t = transform().Find(path)) {
                part = {&t->gameObject(), t->localPosition, t->localRotation, t->localScale};
            } else {
                WarnOnce("part:" + path, "no part '" + path + "' to pose; it is left out");
            }
            // A part that was not found still takes a slot, with a null object, which keeps posed_
            // and poseParts on the same index.
            posed_.push_back(part);
        }
    }
    for (std::size_t i = 0; i < posed_.size(); ++i) {
        GameObject* object = posed_[i].object.get();
        if (!object) continue;
        const PoseOffset o = PartOffset(i);
        Transform& t = object->transform();
        // Offsets go on top of the captured rest values, not the current ones, so they do not
        // build up over frames: rest 1 with offset 0.2 is 1.2 on every step. The rotation offset
        // is in degrees and turns the part about its own axes at rest.
        t.localPosition = posed_[i].position + o.position;
        t.localRotation = posed_[i].rotation * glm::quat(glm::radians(o.rotation));
        t.localScale = posed_[i].scale * o.scale;
    }
}

// Emptying the list makes the next ApplyPose find the parts and capture them again. Writing the
// rest values back first keeps an animated pose from being captured as the rest pose.
void Animator::RestPose() {
    for (const PosedPart& part : posed_) {
        GameObject* object = part.object.get();
        if (!object) continue;
        Transform& t = object->transform();
        t.localPosition = part.position;
        t.localRotation = part.rotation;
        t.localScale = part.scale;
    }
    posed_.clear();
}

void Animator::ApplyRootMotion(glm::vec3 move, float yaw) {
    Transform& t = transform();
    // Travel is in the root's own axes and is turned by the rotation it has before this step's
    // yaw: at 90 degrees about Y, a move of (0, 0, 1) becomes (1, 0, 0).
    deltaPosition_ = t.rotation() * move;
    deltaYaw_ = yaw;
    // A hook replaces the default movement: it receives both deltas, and the transform is left to
    // it.
    if (onAnimatorMove) {
        auto hook = onAnimatorMove;  // the hook may replace itself
        hook(deltaPosition_, deltaYaw_);
        return;
    }
    t.Translate(deltaPosition_);
    // Multiplying on the right turns the root about its own Y axis.
    t.localRotation = t.localRotation * glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
}

}  // namespace vm
