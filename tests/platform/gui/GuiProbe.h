// Test helper: a component whose GUI pass runs whatever the test gives it, with a skin and a style
// field that content can fill.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/gui/Gui.h"

#include <functional>

namespace vm::test {

class GuiProbe : public Component {
    VM_COMPONENT(GuiProbe, Component)
public:
    static void Describe(TypeBuilder<GuiProbe>& t) {
        t.field("skin", &GuiProbe::skin);
        t.field("buttonStyle", &GuiProbe::buttonStyle);
    }
    void OnGUI() override {
        if (draw) draw(Gui::Of(engine()));
    }

    GuiSkin skin = GuiSkin::Default();
    GuiStyle buttonStyle;
    std::function<void(Gui&)> draw;
};

/// An object with a probe that draws with `draw`.
inline GuiProbe& MakeGuiProbe(Engine& engine, std::function<void(Gui&)> draw) {
    GuiProbe* probe = engine.CreateObject("GuiProbe").AddComponent<GuiProbe>();
    probe->draw = std::move(draw);
    return *probe;
}

}  // namespace vm::test
