// Reading an animator controller from its JSON form: each entry is checked on its own so that a
// typo in one state or condition costs only that entry, with a line saying what was left out.
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace vm {

namespace {

// Turns a JSON description into the controller that animators run, replacing names with indices on
// the way. FromJson drives it: parameters are read first, then for each layer its states, then its
// transitions, because states and conditions look up parameters and transitions look up states.
// Small typed readers return nullopt or an empty string for a bad value, and the caller decides
// whether to keep a default or drop the entry. Problems are reported through the warn callback
// with a path such as layers[0].transitions[2], so a controller object comes back even from
// unusable input.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Case is ignored, so "float" and "FLOAT" both match. A missing type reaches this as an empty
// string, matches no word and gives nullopt.
std::optional<AnimatorParameterType> ParameterType(std::string_view s) {
    if (SameWord(s, "Float")) return AnimatorParameterType::Float;
    if (SameWord(s, "Int") || SameWord(s, "Integer")) return AnimatorParameterType::Int;
    if (SameWord(s, "Bool")) return AnimatorParameterType::Bool;
    if (SameWord(s, "Trigger")) return AnimatorParameterType::Trigger;
    return std::nullopt;
}

// Matches by SameWord like ParameterType; whether the mode suits the parameter is a separate
// check, made by ModeFits.
std::optional<AnimatorConditionMode> ConditionMode(std::string_view s) {
    if (SameWord(s, "If")) return AnimatorConditionMode::If;
    if (SameWord(s, "IfNot")) return AnimatorConditionMode::IfNot;
    if (SameWord(s, "Greater")) return AnimatorConditionMode::Greater;
    if (SameWord(s, "Less")) return AnimatorConditionMode::Less;
    if (SameWord(s, "Equals")) return AnimatorConditionMode::Equals;
    if (SameWord(s, "NotEqual")) return AnimatorConditionMode::NotEqual;
    return std::nullopt;
}

/// Whether `mode` can test a parameter of type `type`.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    // Bool and Trigger are only tested for being set or not. Float has no Equals or NotEqual,
    // which Int does have. A new parameter type needs a case here, or it falls through to false
    // and conditions on it are rejected.
    switch (type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less ||
                   mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual;
    }
    return false;
}

/// A finite number at `key`, or `fallback` when absent; nullopt (a warning for the caller) when
/// present but not a finite number.
std::optional<float> Number(const nlohmann::json& j, const char* key, float fallback) {
    // An absent key is not an error. contains() is also false when j is not an object, so callers
    // that must reject non-objects check is_object() themselves first.
    if (!j.contains(key)) return fallback;
    const auto& v = j[key];
    if (!v.is_number()) return std::nullopt;
    const float f = v.get<float>();
    // Checked after the conversion to float, since a value such as 1e300 is a fine double but does
    // not fit a float.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// Same contract as Number: absent gives the fallback, a wrong type gives nullopt. 0 and 1 are
// numbers, not booleans, and are refused.
std::optional<bool> Flag(const nlohmann::json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) return std::nullopt;
    return j[key].get<bool>();
}

// Missing and not a string both read as empty, so a caller cannot tell them apart and treats
// either as "not given".
std::string Text(const nlohmann::json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Fills c.parameters in list order, skipping bad entries. Must run before layers are read, since
// they refer to parameters by index.
void ReadParameters(AnimatorController& c, const nlohmann::json& list, const AnimatorController::Warn& warn) {
    if (!list.is_array()) {
        warn("parameters must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& p = list[i];
        const std::string at = "parameters[" + std::to_string(i) + "]";
        const std::string name = p.is_object() ? Text(p, "name") : "";
        if (name.empty()) {
            warn(at + ": no name, left out");
            continue;
        }
        // Names have to be unique because lookups return the first match; a second entry could
        // never be reached by name.
        if (c.FindParameter(name) >= 0) {
            warn(at + ": parameter '" + name + "' declared twice, the first is kept");
            continue;
        }
        const auto type = ParameterType(Text(p, "type"));
        if (!type) {
            warn(at + " '" + name + "': type must be Float, Int, Bool or Trigger, left out");
            continue;
        }
        AnimatorParameterDef def{.name = name, .type = *type};
        if (p.contains("default")) {
            const auto& d = p["default"];
            // The JSON kind has to match the declared type. A Float takes 2 or 2.5, an Int takes 2
            // but not 2.0, and a Bool or Trigger takes true or false but not 1. A misfit costs
            // only the default, and the parameter itself stays.
            const bool fits = (*type == AnimatorParameterType::Float && d.is_number()) ||
                              (*type == AnimatorParameterType::Int && d.is_number_integer()) ||
                              (*type == AnimatorParameterType::Bool && d.is_boolean()) ||
                              (*type == AnimatorParameterType::Trigger && d.is_boolean());
            if (!fits)
                warn(at + " '" + name + "': default of the wrong form, 0 / false kept");
            else if (*type == AnimatorParameterType::Float)
                def.defaultFloat = d.get<float>();
            else if (*type == AnimatorParameterType::Int)
                def.defaultInt = d.get<int>();
            else
                def.defaultBool = d.get<bool>();
            if (!std::isfinite(def.defaultFloat)) def.defaultFloat = 0;
        }
        // An index is a position in this vector, not in the JSON list: if entry 0 was left out,
        // entry 1 gets index 0.
        c.parameters.push_back(std::move(def));
    }
}

// Returns the usable keys ordered by t. An empty result means the state has no root motion.
std::vector<RootMotionKey> ReadRootMotion(const nlohmann::json& list, const std::string& at,
                                          const AnimatorController::Warn& warn) {
    std::vector<RootMotionKey> keys;
    if (!list.is_array()) {
        warn(at + ".rootMotion must be a list of keys, the state does not move the root");
        return keys;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& k = list[i];
        const std::string here = at + ".rootMotion[" + std::to_string(i) + "]";
        // Number would return its fallback for a non-object, turning a stray value into a key at t
        // 0, hence the is_object() test. In a real object an absent t or yaw does count as 0.
        const auto t = k.is_object() ? Number(k, "t", 0) : std::nullopt;
        const auto yaw = k.is_object() ? Number(k, "yaw", 0) : std::nullopt;
        if (!t || !yaw || *t < 0 || *t > 1) {
            warn(here + ": t must be a number in [0, 1] and yaw a number, key left out");
            continue;
        }
        RootMotionKey key{.t = *t, .yaw = *yaw};
        if (k.contains("position")) {
            const auto& p = k["position"];
            bool ok = p.is_array() && p.size() == 3;
            // The loop stops at the first bad component. The key may then be half filled, which
            // does no harm because it is dropped just below.
            for (std::size_t a = 0; ok && a < 3; ++a) {
                ok = p[a].is_number() && std::isfinite(p[a].get<float>());
                if (ok) key.position[static_cast<glm::length_t>(a)] = p[a].get<float>();
            }
            if (!ok) {
                warn(here + ": position must be three numbers, key left out");
                continue;
            }
        }
        keys.push_back(key);
    }
    // Content may list keys in any order. The stable sort keeps keys that share a t in the order
    // they were written.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const RootMotionKey& a, const RootMotionKey& b) { return a.t < b.t; });
    return keys;
}

// Appends the valid states to the layer. Needs c.parameters complete for speedParameter, and takes
// c as non-const because ReadPoseTracks is handed the controller's poseParts, one list shared by
// the states of its layers.
void ReadStates(AnimatorLayerDef& layer, AnimatorController& c, const nlohmann::json& list,
                const std::string& at, const AnimatorController::Warn& warn) {
    if (!list.is_array()) {
        warn(at + ": states must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        const std::string here = at + ".states[" + std::to_string(i) + "]";
        const std::string name = s.is_object() ? Text(s, "name") : "";
        if (name.empty()) {
            warn(here + ": no name, left out");
            continue;
        }
        if (layer.FindState(name) >= 0) {
            warn(here + ": state '" + name + "' declared twice, the first is kept");
            continue;
        }
        AnimatorStateDef def{.name = name};
        const std::string named = at + " state '" + name + "'";
        // Zero and negative lengths take the else branch along with non-numbers; an absent length
        // is 1 without a warning.
        if (const auto length = Number(s, "length", 1); length && *length > 0)
            def.length = *length;
        else
            warn(named + ": length must be a positive number of seconds, 1 s taken");
        if (const auto loop = Flag(s, "loop", false))
            def.loop = *loop;
        else
            warn(named + ": loop must be true or false, false taken");
        // Unlike length, any finite speed is accepted, including 0 and negative values.
        if (const auto speed = Number(s, "speed", 1))
            def.speed = *speed;
        else
            warn(named + ": speed must be a number, 1 taken");
        // Resolved to an index here so that no name lookup is needed later. A parameter of another
        // type is refused, and the state is then kept without a speed parameter.
        if (const std::string p = Text(s, "speedParameter"); !p.empty()) {
            const int index = c.FindParameter(p);
            if (index >= 0 &&
                c.parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Float)
                def.speedParameter = index;
            else
                warn(named + ": speedParameter '" + p + "' is not a float parameter, ignored");
        }
        // Passing `named` makes nested warnings read like "layers[0] state 'Walk'.rootMotion[2]:
        // ...".
        if (s.contains("rootMotion")) def.rootMotion = ReadRootMotion(s["rootMotion"], named, warn);
        if (s.contains("pose")) def.pose = ReadPoseTracks(s["pose"], named, c.poseParts, warn);
        layer.states.push_back(std::move(def));
    }
}

// Yields a condition whose parameter exists and whose mode can test it, or nullopt after one
// warning. For a Float parameter at index 0, mode "greater" with threshold 0.1 gives {0, Greater,
// 0.1}, while "equals" is refused.
std::optional<AnimatorConditionDef> ReadCondition(const AnimatorController& c, const nlohmann::json& j,
                                                  const std::string& at,
                                                  const AnimatorController::Warn& warn) {
    if (!j.is_object()) {
        warn(at + ": a condition must be an object");
        return std::nullopt;
    }
    const std::string param = Text(j, "param");
    const int index = c.FindParameter(param);
    if (index < 0) {
        warn(at + ": no parameter '" + param + "'");
        return std::nullopt;
    }
    const auto mode = ConditionMode(Text(j, "mode"));
    const AnimatorParameterType type = c.parameters[static_cast<std::size_t>(index)].type;
    if (!mode || !ModeFits(*mode, type)) {
        warn(at + ": mode '" + Text(j, "mode") + "' cannot test parameter '" + param + "'");
        return std::nullopt;
    }
    // Read for each mode, so a malformed threshold also rejects an If or IfNot condition. Absent
    // means 0.
    const auto threshold = Number(j, "threshold", 0);
    if (!threshold) {
        warn(at + ": threshold must be a number");
        return std::nullopt;
    }
    return AnimatorConditionDef{.parameter = index, .mode = *mode, .threshold = *threshold};
}

// Appends the transitions whose states and conditions all resolve. Runs after ReadStates, as
// `from` and `to` become indices into layer.states.
void ReadTransitions(AnimatorLayerDef& layer, const AnimatorController& c, const nlohmann::json& list,
                     const std::string& at, const AnimatorController::Warn& warn) {
    if (!list.is_array()) {
        warn(at + ": transitions must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& t = list[i];
        const std::string here = at + ".transitions[" + std::to_string(i) + "]";
        if (!t.is_object()) {
            warn(here + ": must be an object, left out");
            continue;
        }
        AnimatorTransitionDef def;
        const std::string from = Text(t, "from");
        const std::string to = Text(t, "to");
        const std::string named = here + " (" + from + " -> " + to + ")";
        // "Any" is matched exactly, unlike type and mode words, and leaves def.from at its initial
        // value, which FromJson compares with kAnyState. A state that is itself named "Any"
        // therefore cannot be named as a source.
        if (from != "Any") {
            def.from = layer.FindState(from);
            if (def.from < 0) {
                warn(named + ": no state '" + from + "' to leave, left out");
                continue;
            }
        }
        def.to = layer.FindState(to);
        if (def.to < 0) {
            warn(named + ": no state '" + to + "' to enter, left out");
            continue;
        }
        // Failures are collected in `ok` rather than ending at the first one, so a single load
        // reports each bad condition and any bad timing value.
        bool ok = true;
        if (t.contains("conditions")) {
            if (!t["conditions"].is_array()) {
                warn(named + ": conditions must be a list, left out");
                continue;
            }
            for (std::size_t k = 0; k < t["conditions"].size(); ++k) {
                auto cond = ReadCondition(c, t["conditions"][k],
                                          named + ".conditions[" + std::to_string(k) + "]", warn);
                if (!cond)
                    ok = false;  // a transition missing one of its conditions would fire too early
                else
                    def.conditions.push_back(*cond);
            }
        }
        const auto hasExit = Flag(t, "hasExitTime", false);
        const auto exitTime = Number(t, "exitTime", 1);
        const auto duration = Number(t, "duration", 0);
        const auto offset = Number(t, "offset", 0);
        const auto toSelf = Flag(t, "canTransitionToSelf", false);
        if (!hasExit || !exitTime || *exitTime < 0 || !duration || *duration < 0 || !offset || !toSelf) {
            warn(named +
                 ": hasExitTime / canTransitionToSelf must be true or false, exitTime, duration "
                 "and offset non-negative numbers");
            ok = false;
        }
        if (!ok) {
            warn(named + ": left out");
            continue;
        }
        def.hasExitTime = *hasExit;
        def.exitTime = *exitTime;
        def.duration = *duration;
        def.offset = *offset;
        def.canTransitionToSelf = *toSelf;
        // An exit time alone is enough, and so is a single condition; only a transition with
        // neither is refused.
        if (!def.hasExitTime && def.conditions.empty()) {
            warn(named + ": neither conditions nor an exit time, it would fire every frame; left out");
            continue;
        }
        layer.transitions.push_back(std::move(def));
    }
}

}  // namespace

// Exact, case-sensitive linear search returning the index or -1. ReadStates refuses empty names,
// so searching for an empty string finds nothing in a layer it filled.
int AnimatorLayerDef::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Never returns null: bad input gives a controller with fewer entries or no layers. `warn` is
// called without a check, so it has to be callable.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                       std::string name, const Warn& warn) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    if (!j.is_object()) {
        warn("an animator controller must be an object; it has no states");
        return c;
    }
    if (j.contains("parameters")) ReadParameters(*c, j["parameters"], warn);
    if (!j.contains("layers") || !j["layers"].is_array()) {
        warn("no list of layers; the controller has no states");
        return c;
    }
    const auto& layers = j["layers"];
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& l = layers[i];
        const std::string at = "layers[" + std::to_string(i) + "]";
        if (!l.is_object()) {
            warn(at + ": must be an object, left out");
            continue;
        }
        AnimatorLayerDef layer;
        // `i` counts JSON entries, including ones left out. If entry 0 is not an object, an
        // unnamed entry 1 becomes the first layer stored but is called "layers[1]", not "Base
        // Layer".
        layer.name = l.contains("name") && l["name"].is_string() ? l["name"].get<std::string>()
                                                                 : (i == 0 ? "Base Layer" : at);
        if (const auto weight = Number(l, "weight", 1); weight && *weight >= 0 && *weight <= 1)
            layer.weight = *weight;
        else
            warn(at + ": weight must be a number in [0, 1], 1 taken");
        if (l.contains("states")) ReadStates(layer, *c, l["states"], at, warn);
        // An omitted defaultState silently picks the first state; only a name that matches nothing
        // warns. A layer without states keeps -1.
        const std::string wanted = Text(l, "defaultState");
        layer.defaultState = layer.FindState(wanted);
        if (layer.defaultState < 0 && !layer.states.empty()) {
            if (!wanted.empty())
                warn(at + ": no default state '" + wanted + "', '" + layer.states[0].name + "' taken");
            layer.defaultState = 0;
        }
        if (l.contains("transitions")) ReadTransitions(layer, *c, l["transitions"], at, warn);
        // Sorts transition indices by source so a step need not scan the whole list. With Any ->
        // Run, Idle -> Walk, Any -> Jump, anyStateTransitions is [0, 2] and Idle's list is [1],
        // content order kept within each. The resize gives states without transitions an empty
        // list and makes `from` a valid index. Reordering or erasing transitions afterwards would
        // break these indices.
        layer.stateTransitions.resize(layer.states.size());
        for (std::size_t k = 0; k < layer.transitions.size(); ++k) {
            const int from = layer.transitions[k].from;
            if (from == AnimatorTransitionDef::kAnyState)
                layer.anyStateTransitions.push_back(static_cast<int>(k));
            else
                layer.stateTransitions[static_cast<std::size_t>(from)].push_back(static_cast<int>(k));
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

}  // namespace vm
