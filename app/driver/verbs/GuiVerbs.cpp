// The GUI verbs: listing, pressing and typing against the latest GUI pass's commands.
#include "app/driver/verbs/GuiVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"

#include <fmt/format.h>

#include <ostream>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Limits press to kinds that react to a click, so a label with the same text as a button is passed
// over.
bool Pressable(const GuiCommand& c) {
    return c.kind == GuiKind::Button || c.kind == GuiKind::RepeatButton || c.kind == GuiKind::Toggle;
}

// State is appended only when it differs from the plain case: a disabled control at depth 2 ends
// in " disabled depth 2", an enabled one at depth 0 stops after its rectangle.
std::string Describe(const GuiCommand& c) {
    std::string s = fmt::format("{} \"{}\" at {} {} {} {}", GuiKindName(c.kind), c.text, c.rect.x, c.rect.y,
                                c.rect.width, c.rect.height);
    if (!c.enabled) s += " disabled";
    if (c.on) s += " on";
    if (c.depth != 0) s += fmt::format(" depth {}", c.depth);
    return s;
}

}  // namespace

void AddGuiVerbs(ScriptDriver& d) {
    d.Add("gui", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: gui";
        for (const GuiCommand* c : Gui::Of(d.engine()).PaintOrder()) d.out() << Describe(*c) << "\n";
        return "";
    });
    d.Add("press", [&d](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        if (a.size() < 2) return "usage: press TEXT";
        const std::string text = ScriptDriver::RestAfter(line, 1);
        Engine& engine = d.engine();
        const GuiCommand* target = nullptr;
        // Remembers a disabled match while the search goes on, since a later control with the same
        // text may be enabled; it only decides which error is given.
        bool disabled = false;
        for (const GuiCommand& c : Gui::Of(engine).commands()) {
            if (!Pressable(c) || c.text != text) continue;
            if (!c.enabled) {
                disabled = true;
                continue;
            }
            target = &c;
            break;
        }
        if (!target)
            return disabled ? "the GUI control \"" + text + "\" is disabled"
                            : "no GUI button or toggle \"" + text + "\" was drawn";
        // Everything needed from target is read before the first Step, which may run a new GUI
        // pass and replace the commands it points into. With a screen 720 high, a centre at GUI y
        // 100 is pressed at input y 620.
        const GuiRect visible = target->rect;
        const glm::vec2 at = visible.center();
        if (!target->clip.Contains(at)) return "the middle of \"" + text + "\" is scrolled out of view";
        // Input's y runs up from the bottom; the GUI's runs down from the top.
        const glm::vec2 screenAt{at.x, static_cast<float>(engine.screen().height) - at.y};
        Input& input = Input::Of(engine);
        input.MouseDown(0, screenAt);
        // The frame between down and up lets the GUI see the press before the release; the second
        // Step then delivers the release.
        engine.Step(kFrame);
        input.MouseUp(0, screenAt);
        engine.Step(kFrame);
        return "";
    });
    d.Add("type", [&d](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        if (a.size() < 2) return "usage: type TEXT";
        Input::Of(d.engine()).TextInput(ScriptDriver::RestAfter(line, 1));
        d.engine().Step(kFrame);
        return "";
    });
    d.AddExpectation("gui", [&d](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        if (a.size() < 3) return "usage: expect gui TEXT";
        // Skips the two words "expect gui" and keeps the rest, spaces included. The match is exact
        // and takes a control of any kind, disabled ones too.
        const std::string text = ScriptDriver::RestAfter(line, 2);
        for (const GuiCommand& c : Gui::Of(d.engine()).commands())
            if (c.text == text) return "";
        return "no GUI control \"" + text + "\" was drawn";
    });
}

}  // namespace vm
