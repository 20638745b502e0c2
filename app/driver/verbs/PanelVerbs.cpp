/*
 * Registers script commands that open, close, tap and inspect UI panels and set the engine's time
 * scale. A handler checks its word count, does its work and returns an empty string on success or
 * the message to report. Commands that take a TYPE.FIELD path go through FindLinkedObject, which
 * walks from a panel or component to a linked object, and Linked then folds its two kinds of
 * failure into one. Handlers hold the driver by reference and ask it for the engine on each run,
 * so the driver must outlive them. Commands that change the UI step one frame before they return.
 */
#include "app/driver/verbs/PanelVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "shell/ui/BasePanel.h"
#include "shell/ui/UIManager.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <optional>
#include <ostream>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The panel registry without building the canvas: reading the state must not change it.
const UIManager& Registry(Engine& engine) { return engine.Service<UIManager>(); }

// A registered panel wins over any other live component of the same type name. The result is null
// when neither lookup finds one.
Component* FindComponent(Engine& engine, const std::string& type) {
    if (BasePanel* panel = Registry(engine).Find(type)) return panel;
    return engine.FindComponentByName(type);
}

// Accepts a string only when the whole of it is an unsigned number: "12" gives 12, while "", "-1",
// "3x" and a value too large for size_t give nothing. from_chars stops quietly at the first
// character it cannot use, so the comparison with the end is what rejects "3x".
std::optional<std::size_t> ParseIndex(std::string_view s) {
    std::size_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Writes a line break as a backslash and an n, so the text stays on one output line and a one-line
// script command can spell it. Other characters pass through unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

/// The text shown by the Text on `object`, or by the first one below it (a button's label).
const Text* TextOf(const GameObject& object) {
    if (const Text* t = object.GetComponent<Text>()) return t;
    return object.GetComponentInChildren<Text>(true);
}

/// The object `path` names, or the failure text.
std::optional<GameObject*> Linked(Engine& engine, const std::string& path, std::string& failure) {
    // The lookup has three outcomes: an error, a null object without an error, and an object. The
    // first two both become nullopt plus a message here, so a caller that gets a value can
    // dereference the pointer inside it without another null check.
    const LinkedObject link = FindLinkedObject(engine, path);
    if (!link.error.empty()) {
        failure = link.error;
        return std::nullopt;
    }
    if (!link.object) {
        failure = path + " is not set (or its object is gone)";
        return std::nullopt;
    }
    return link.object;
}

std::string PanelState(Engine& engine, const std::string& type) {
    const BasePanel* panel = Registry(engine).Find(type);
    if (!panel) return "absent";
    // activeInHierarchy also takes the parents into account, so an active panel below an inactive
    // parent counts as hidden.
    return panel->gameObject().activeInHierarchy() ? "open" : "hidden";
}

}  // namespace

LinkedObject FindLinkedObject(Engine& engine, const std::string& fullPath) {
    // TYPE.FIELD[N]/Child/Grandchild: an object under the linked one, for controls no field names.
    const auto slash = fullPath.find('/');
    // The first slash splits the path: "A.b[2]/C/D" resolves "A.b[2]" by recursion and then looks
    // for "C/D" below that object. The head holds no slash, so the recursion goes one level deep.
    if (slash != std::string::npos) {
        LinkedObject out = FindLinkedObject(engine, fullPath.substr(0, slash));
        // An unset link at the head is passed on as a null object without an error, which keeps it
        // distinct from a path that names no link.
        if (!out.error.empty() || !out.object) return out;
        Transform* below = out.object->transform().Find(std::string_view(fullPath).substr(slash + 1));
        if (!below) {
            // Clears the parent found above, so that a result with an error does not also carry an
            // object.
            out.object = nullptr;
            out.error = fullPath.substr(0, slash) + " has no child " + fullPath.substr(slash + 1);
            return out;
        }
        out.object = &below->gameObject();
        return out;
    }
    const std::string& path = fullPath;
    LinkedObject out;
    const auto dot = path.find('.');
    std::string field = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::optional<std::size_t> index;
    // For "items[12]" the bracket is at 5 and the size is 9, so the index text is the 9 - 5 - 2 =
    // 2 characters after the bracket. The test for a closing ']' has to come first: for "items["
    // that length would be 6 - 5 - 2, which wraps around in unsigned arithmetic. "items[]" yields
    // empty text, which ParseIndex refuses.
    if (const auto open = field.find('['); open != std::string::npos) {
        if (field.back() != ']' ||
            !(index = ParseIndex(std::string_view(field).substr(open + 1, field.size() - open - 2)))) {
            out.error = "bad element index in '" + path + "'";
            return out;
        }
        // Cuts the field back to its bare name for the lookup. A path such as "A.[0]" is left with
        // an empty field, which the next check refuses.
        field.resize(open);
    }
    if (dot == std::string::npos || dot == 0 || field.empty()) {
        out.error = "expected TYPE.FIELD or TYPE.FIELD[N], got '" + path + "'";
        return out;
    }
    const std::string type = path.substr(0, dot);
    Component* c = FindComponent(engine, type);
    if (!c) {
        out.error = "no live " + type;
        return out;
    }
    // The field's description carries optional accessors: `element` is set for a list of links and
    // `object` for a single link. The code below picks by whether an index was given and refuses a
    // field that lacks the matching accessor.
    const FieldInfo* f = c->Type().FindField(field);
    if (!f) {
        out.error = type + " has no field '" + field + "'";
        return out;
    }
    if (index) {
        if (!f->element) {
            out.error = type + "." + field + " is not a list of links";
            return out;
        }
        const std::size_t size = f->size(*c);
        // Must run before the element is read. With 3 elements, [2] is the last one accepted and
        // [3] is refused.
        if (*index >= size) {
            out.error = fmt::format("{}.{} has {} elements, so no [{}]", type, field, size, *index);
            return out;
        }
        // An element that is not set comes back as a null object with no error, just like an unset
        // single link.
        out.object = f->element(*c, *index);
        return out;
    }
    if (!f->object) {
        out.error = type + "." + field +
                    (f->element ? " is a list: name an element, e.g. " + field + "[0]"
                                : " is not a link to an object");
        return out;
    }
    out.object = f->object(*c);
    return out;
}

void AddPanelVerbs(ScriptDriver& d) {
    d.Add("open", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        // The command word itself is a[0], so one argument makes a size of 2. In an expectation
        // a[0] is "expect" and a[1] its name, so the arguments start at a[2].
        if (a.size() != 2) return "usage: open PANEL";
        BasePanel* panel = UIManager::Of(d.engine()).ShowPanel(a[1]);
        if (!panel)
            return "could not open " + a[1] + " (no template UI/" + a[1] + " with that panel; see the log)";
        d.engine().Step(kFrame);
        return "";
    });
    d.Add("close", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: close PANEL";
        UIManager& ui = UIManager::Of(d.engine());
        // Closing an unregistered panel is not a failure: it prints a note, and the hide call and
        // the frame still run.
        if (!ui.Find(a[1])) d.out() << a[1] << " is not registered: nothing to close\n";
        ui.HidePanel(a[1]);
        d.engine().Step(kFrame);
        return "";
    });
    d.Add("tap", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: tap PANEL.FIELD[N]";
        std::string failure;
        const auto object = Linked(d.engine(), a[1], failure);
        if (!object) return "tap " + a[1] + ": " + failure;
        const TapResult tap = EventSystem::Of(d.engine()).Tap(**object);
        // Hitting something is not enough, the tap must also reach the requested object. Once it
        // does, the command succeeds even if no click handler took it, and the output says so.
        if (!tap.tapped || !tap.reachedTarget)
            return "tap " + a[1] + ": nothing was hit: " + (tap.problem.empty() ? "not tapped" : tap.problem);
        d.out() << fmt::format("tap {} at ({}, {}): ", a[1], tap.position.x, tap.position.y)
                << (tap.clicked ? "clicked " + tap.clicked->name : std::string("no click handler took it"))
                << "\n";
        d.engine().Step(kFrame);
        return "";
    });
    d.Add("panels", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: panels";
        bool any = false;
        for (const auto& [type, panel] : Registry(d.engine()).panelDic) {
            // Null entries are skipped without setting `any`, so a registry that holds nothing
            // else still prints "panels: none".
            if (!panel) continue;
            d.out() << "panel " << type << " " << PanelState(d.engine(), type) << "\n";
            any = true;
        }
        if (!any) d.out() << "panels: none\n";
        return "";
    });
    d.AddExpectation("panel", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 4 || (a[3] != "open" && a[3] != "hidden" && a[3] != "absent"))
            return "usage: expect panel TYPE open|hidden|absent";
        const std::string state = PanelState(d.engine(), a[2]);
        return state == a[3] ? "" : "panel " + a[2] + " is " + state + ", expected " + a[3];
    });
    d.Add("text", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: text PANEL.FIELD[N]";
        std::string failure;
        const auto object = Linked(d.engine(), a[1], failure);
        if (!object) return failure;
        const Text* text = TextOf(**object);
        if (!text) return a[1] + " has no Text";
        d.out() << a[1] << " = \"" << Escaped(text->text) << "\"\n";
        return "";
    });
    d.AddExpectation("text", [&d](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        // The expected text may contain spaces, so there is no upper limit on the words. It is
        // taken from the raw line after the first three words rather than rejoined from the
        // arguments.
        if (a.size() < 3) return "usage: expect text PANEL.FIELD[N] TEXT";
        std::string failure;
        const auto object = Linked(d.engine(), a[2], failure);
        if (!object) return failure;
        const Text* text = TextOf(**object);
        if (!text) return a[2] + " has no Text";
        const std::string got = Escaped(text->text);
        const std::string want = ScriptDriver::RestAfter(line, 3);
        // The shown text is escaped and the wanted text is used as written, so the script has to
        // spell a line break as \n.
        return got == want ? "" : a[2] + " shows \"" + got + "\", expected \"" + want + "\"";
    });
    d.Add("timescale", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() > 2) return "usage: timescale [VALUE]";
        if (a.size() == 2) {
            float v = 0;
            const auto [end, ec] = std::from_chars(a[1].data(), a[1].data() + a[1].size(), v);
            // from_chars also accepts "inf" and "nan" for a float, hence the finite check. Zero is
            // allowed; a negative value or trailing characters, as in "1.5x", are refused before
            // the engine is touched.
            if (ec != std::errc() || end != a[1].data() + a[1].size() || !std::isfinite(v) || v < 0)
                return "not a time scale: '" + a[1] + "'";
            d.engine().time().timeScale = v;
        }
        d.out() << "timescale " << fmt::format("{}", d.engine().time().timeScale) << "\n";
        return "";
    });
}

}  // namespace vm
