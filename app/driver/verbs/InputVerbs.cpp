/*
 * Turns script lines into player input and reads back the joystick and the animators. Each handler
 * checks its words, finds its object in the engine, then acts or prints, returning an empty string
 * on success and a message otherwise. Touches come in two forms: a numbered finger at given
 * pixels, or a finger put on a named element and remembered by path so that a later up can find
 * it. Joystick, key down or up and numbered touches run no frame themselves; key tap and element
 * touches do.
 */
#include "app/driver/verbs/InputVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/Words.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "platform/core/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/input/KeyControls.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRaycast.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Absorbs float rounding when axes are compared: an expected 0.5 accepts 0.4995 but not 0.502.
constexpr float kAxisTolerance = 1e-3f;

// Returns null with the reason in problem, which tells a missing object from one without an
// Animator; on success problem is left as it was.
Animator* Find(ScriptDriver& d, const std::string& object, std::string& problem) {
    GameObject* o = d.engine().Find(object);
    Animator* a = o ? o->GetComponent<Animator>() : nullptr;
    if (!o)
        problem = "no active object named " + object;
    else if (!a)
        problem = object + " has no Animator";
    return a;
}

// Picks the getter that matches the parameter's declared type. A trigger is shown by the word
// alone, without its state.
std::string ParamText(const Animator& a, const AnimatorParameterDef& p) {
    switch (p.type) {
        case AnimatorParameterType::Float:
            return fmt::format("{}", a.GetFloat(p.name));
        case AnimatorParameterType::Int:
            return std::to_string(a.GetInteger(p.name));
        case AnimatorParameterType::Bool:
            return a.GetBool(p.name) ? "true" : "false";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "";
}

/// Fingers held on elements by `touch PANEL.FIELD down`, by path; their numbers stay clear of the
/// small numbers scripts give fingers themselves.
struct HeldFingers {
    // Finger number and the point where it went down; the release is sent at that same point, even
    // if the element has moved since.
    std::map<std::string, std::pair<int, glm::vec2>> byPath;
    // Only ever counts up, also across a restart, so no two element touches share a number.
    int next = 100;
    const Engine* engine = nullptr;  // a restarted game has no fingers down
};

// Presses or releases a finger at an element's centre. A press goes through only if the element is
// active, has a screen rectangle and is the topmost thing taking touches there, so a script cannot
// press what a player could not reach.
std::string TouchElement(ScriptDriver& d, HeldFingers& held, const std::string& path,
                         const std::string& phase) {
    Engine& engine = d.engine();
    if (held.engine != &engine) {
        held.byPath.clear();
        held.engine = &engine;
    }
    Input& input = Input::Of(engine);
    if (phase == "up") {
        // The release uses only the stored record and does not look the element up, so it works
        // even if the press hid or destroyed it.
        const auto it = held.byPath.find(path);
        if (it == held.byPath.end()) return "touch " + path + " up: no finger is down on it";
        input.TouchUp(it->second.first, it->second.second);
        held.byPath.erase(it);
        engine.Step(kFrame);
        return "";
    }
    // A second press would overwrite the record and leave the first finger down with no path to
    // release it by.
    if (held.byPath.count(path)) return "touch " + path + " down: a finger is down on it already";
    const LinkedObject link = FindLinkedObject(engine, path);
    if (!link.error.empty()) return link.error;
    if (!link.object) return path + " is not set (or its object is gone)";
    GameObject& element = *link.object;
    if (!element.activeInHierarchy()) return "touch " + path + ": " + element.name + " is not active";
    const auto rect = UILayout::ScreenRectOf(element);
    if (!rect) return "touch " + path + ": " + element.name + " is not under a screen-space canvas";
    const glm::vec2 at = rect->center();
    // Only the topmost object at the centre counts. An overlay, or a differently named child that
    // takes touches itself, makes the press fail with its name in the message.
    const GameObject* top = UIRaycast::Raycast(engine, at);
    if (!top) return "touch " + path + ": nothing takes touches at the centre of " + element.name;
    if (top->name != element.name)
        return "touch " + path + ": " + element.name + " is covered by " + top->name;
    // A number is taken only after all checks have passed, so a refused touch uses none and leaves
    // no record.
    const int finger = held.next++;
    input.TouchDown(finger, at);
    held.byPath[path] = {finger, at};
    d.out() << fmt::format("touch {} down at ({}, {}) as finger {}\n", path, at.x, at.y, finger);
    engine.Step(kFrame);
    return "";
}

}  // namespace

void AddInputVerbs(ScriptDriver& d) {
    d.Add("joystick", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const bool off = a.size() == 2 && a[1] == "off";
        if (!off && a.size() != 3) return "usage: joystick V H | joystick off";
        Joystick* stick = d.engine().FindObjectOfType<Joystick>();
        if (!stick) return "no active Joystick";
        if (off) {
            stick->Release();
            return "";
        }
        const auto v = WordFloat(a[1]);
        const auto h = WordFloat(a[2]);
        if (!v || !h) return "joystick axes must be numbers: '" + a[1] + "' '" + a[2] + "'";
        // The script gives vertical first, but Hold takes x first: "joystick 1 0.5" becomes {0.5,
        // 1}.
        stick->Hold({*h, *v});
        return "";
    });
    d.Add("key", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3 || (a[2] != "down" && a[2] != "up" && a[2] != "tap"))
            return "usage: key NAME down|up|tap";
        const auto key = KeyFromName(a[1]);
        if (!key) return "no key named '" + a[1] + "'";
        // Through the same bindings as the desktop's keyboard: movement keys hold the joystick,
        // action keys press the HUD's buttons.
        Engine& engine = d.engine();
        KeyControls& controls = KeyControls::Of(engine);
        if (a[2] == "up") {
            controls.Key(engine, *key, false);
        } else {
            controls.Key(engine, *key, true);
            if (a[2] == "tap") {
                // Without this frame the key would go down and up before the game could see it
                // held. The release is left for the next frame the script runs.
                engine.Step(kFrame);
                controls.Key(engine, *key, false);
            }
        }
        return "";
    });
    // Shared ownership keeps the records alive after this function returns, and copies of the
    // handler all use the same ones.
    auto held = std::make_shared<HeldFingers>();
    d.Add("touch", [&d, held](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const char* usage = "usage: touch PANEL.FIELD down|up | touch ID down|move|up X Y | touch ID cancel";
        if (a.size() < 3) return usage;
        // A dot selects the element form, so "1.5" is read as a path and not as a bad finger
        // number.
        if (a[1].find('.') != std::string::npos) {
            if (a.size() != 3 || (a[2] != "down" && a[2] != "up")) return "usage: touch PANEL.FIELD down|up";
            return TouchElement(d, *held, a[1], a[2]);
        }
        const auto id = WordInt(a[1]);
        if (!id) return "finger id must be a whole number: '" + a[1] + "'";
        Input& input = Input::Of(d.engine());
        // Cancel is the one numbered form without a position, so it is handled before the check
        // for five words.
        if (a[2] == "cancel" && a.size() == 3) {
            input.TouchCancel(*id);
            return "";
        }
        if (a.size() != 5) return usage;
        const auto x = WordFloat(a[3]);
        const auto y = WordFloat(a[4]);
        if (!x || !y) return "touch position must be numbers: '" + a[3] + "' '" + a[4] + "'";
        if (a[2] == "down")
            input.TouchDown(*id, {*x, *y});
        else if (a[2] == "move")
            input.TouchMove(*id, {*x, *y});
        else if (a[2] == "up")
            input.TouchUp(*id, {*x, *y});
        else
            return usage;
        return "";
    });
    d.AddExpectation("joystick", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 4) return "usage: expect joystick V H";
        const auto v = WordFloat(a[2]);
        const auto h = WordFloat(a[3]);
        if (!v || !h) return "joystick axes must be numbers";
        const Joystick* stick = d.engine().FindObjectOfType<Joystick>();
        if (!stick) return "no active Joystick";
        // Printed before the comparison, so the actual axes are in the output whether or not the
        // expectation holds.
        d.out() << fmt::format("joystick {} {}{}\n", stick->Vertical(), stick->Horizontal(),
                               stick->touching() ? " held" : "");
        if (std::fabs(stick->Vertical() - *v) > kAxisTolerance ||
            std::fabs(stick->Horizontal() - *h) > kAxisTolerance)
            return fmt::format("joystick at {} {}, not {} {}", stick->Vertical(), stick->Horizontal(), *v,
                               *h);
        return "";
    });
    d.Add("animator", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: animator OBJECT";
        std::string problem;
        const Animator* anim = Find(d, a[1], problem);
        if (!anim) return problem;
        for (int l = 0; l < anim->layerCount(); ++l) {
            const AnimatorStateInfo now = anim->GetCurrentStateInfo(l);
            d.out() << fmt::format("layer {} {} at {}", l, now.name.empty() ? "(none)" : now.name,
                                   now.normalizedTime);
            if (anim->IsInTransition(l)) d.out() << " -> " << anim->GetNextStateInfo(l).name;
            d.out() << "\n";
        }
        // An animator without a controller still lists its layers but prints no parameters.
        if (const AnimatorController* c = anim->runtimeController())
            for (const AnimatorParameterDef& p : c->parameters)
                d.out() << "param " << p.name << " " << ParamText(*anim, p) << "\n";
        return "";
    });
    d.AddExpectation("animator", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 4 && a.size() != 5) return "usage: expect animator OBJECT STATE [LAYER]";
        int layer = 0;
        if (a.size() == 5) {
            const auto [end, ec] = std::from_chars(a[4].data(), a[4].data() + a[4].size(), layer);
            // The whole word must be a number: "1x" stops at the x and is refused, and "-1" parses
            // but is refused as negative.
            if (ec != std::errc() || end != a[4].data() + a[4].size() || layer < 0)
                return "not a layer: '" + a[4] + "'";
        }
        std::string problem;
        const Animator* anim = Find(d, a[2], problem);
        if (!anim) return problem;
        // Layers count from 0, so an animator with 2 layers accepts 0 and 1.
        if (layer >= anim->layerCount())
            return fmt::format("{}'s animator has {} layers", a[2], anim->layerCount());
        const std::string now = anim->GetCurrentStateName(layer);
        if (now != a[3]) return fmt::format("{} plays '{}' on layer {}, not '{}'", a[2], now, layer, a[3]);
        return "";
    });
}

}  // namespace vm
