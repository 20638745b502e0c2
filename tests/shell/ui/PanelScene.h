// Test helper of the panel tests: a content folder with the canvas and panel templates, an engine
// on it with the native receiver, and a probe panel that records its Init and ShowPanel calls.
#pragma once

#include "bridge/ClientIdeMessage.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/ui/BasePanel.h"
#include "shell/ui/PanelTypes.h"
#include "shell/ui/UIManager.h"
#include "tests/platform/core/TempContent.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vm::test {

/// A panel that writes what happens to it into `events` ("Init", "ShowPanel").
class ProbePanel : public BasePanel {
    VM_COMPONENT(ProbePanel, BasePanel)
public:
    std::vector<std::string> events;
    int inits = 0;

    void Init() override {
        ++inits;
        events.push_back("Init");
    }
    void ShowPanel() override {
        events.push_back("ShowPanel");
        BasePanel::ShowPanel();
    }
};

/// A second panel type, to stack panels over each other.
class OtherPanel : public ProbePanel {
    VM_COMPONENT(OtherPanel, ProbePanel)
};

inline nlohmann::json Rect(std::vector<float> anchorMin, std::vector<float> anchorMax,
                           std::vector<float> position, std::vector<float> size) {
    return {{"type", "RectTransform"},
            {"fields",
             {{"anchorMin", anchorMin},
              {"anchorMax", anchorMax},
              {"anchoredPosition", position},
              {"sizeDelta", size}}}};
}
inline nlohmann::json FillRect() { return Rect({0, 0}, {1, 1}, {0, 0}, {0, 0}); }

/// A panel template: a full-screen root with the panel component of `type` and `fields`, its
/// content frame "Form" (inset 10 px on each side, so an inset of 0 shows) and a button
/// "Form/Btn" at the centre. `groups` puts canvas groups on the root and the frame already.
inline nlohmann::json PanelTemplate(const std::string& type, nlohmann::json fields = nlohmann::json::object(),
                                    bool groups = false) {
    fields["rectTransform"] = ".";
    fields["formTransForm"] = "Form";
    nlohmann::json root = {
        {"name", type},
        {"components", {FillRect(), {{"type", "Image"}}, {{"type", type}, {"fields", fields}}}}};
    nlohmann::json frame = {{"name", "Form"}, {"components", {Rect({0, 0}, {1, 1}, {0, 0}, {-20, 0})}}};
    if (groups) {
        root["components"].push_back({{"type", "CanvasGroup"}});
        frame["components"].push_back({{"type", "CanvasGroup"}});
    }
    frame["children"] = {
        {{"name", "Btn"},
         {"components",
          {Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}), {{"type", "Image"}}, {{"type", "Button"}}}}}};
    root["children"] = {frame};
    return root;
}

inline nlohmann::json CanvasTemplate() {
    return {{"name", "Canvas"}, {"components", {FillRect(), {{"type", "Canvas"}}}}};
}

/// The content of every panel test: two scenes, the canvas and the two probe panels.
class PanelContent {
public:
    PanelContent() {
        RegisterPlatformTypes();
        RegisterPanelTypes();
        RegisterTypes<ClientIdeMessage, ProbePanel, OtherPanel>();
        content.Build({"First", "Second"});
        content.Scene("First", nlohmann::json::array());
        content.Scene("Second", nlohmann::json::array());
        content.Write("resources/UI/Canvas.json", CanvasTemplate());
        content.Write("resources/UI/ProbePanel.json", PanelTemplate("ProbePanel"));
        content.Write("resources/UI/OtherPanel.json", PanelTemplate("OtherPanel"));
    }
    TempContent content;
};

/// An engine on the panel content with the native receiver awake; the screen is 1280 x 720 and
/// the canvas has no scaler, so one canvas unit is one pixel.
struct PanelGame {
    explicit PanelGame(const PanelContent& c)
        : engine(std::make_unique<Engine>(EngineDef{.contentDir = c.content.dir()})) {
        engine->CreateObject(NativeHost::kReceiver).AddComponent<ClientIdeMessage>();
        engine->RunFrames(1);
    }

    UIManager& ui() { return UIManager::Of(*engine); }
    Engine& e() { return *engine; }

    /// Delivers one native answer between frames.
    void Answer(const std::string& method, const std::string& argument) {
        engine->native().Post(method, argument);
        engine->RunFrames(1);
    }

    std::unique_ptr<Engine> engine;
};

/// The alpha groups the panel fades: on the panel object and on its first child.
inline CanvasGroup* PanelGroup(const BasePanel& p) { return p.gameObject().GetComponent<CanvasGroup>(); }
inline CanvasGroup* FrameGroup(const BasePanel& p) {
    Transform* first = p.transform().GetChild(0);
    return first ? first->gameObject().GetComponent<CanvasGroup>() : nullptr;
}
inline Transform& Frame(const BasePanel& p) { return p.formTransForm->transform(); }

}  // namespace vm::test
