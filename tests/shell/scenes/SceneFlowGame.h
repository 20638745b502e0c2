// Test helper: the real game content in an engine of its own, entered scene by scene, with the
// frame counts, native calls and panels the scene-flow tests look at.
#pragma once

#include "app/driver/GameSetup.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/Engine.h"
#include "shell/language/LanguageManager.h"
#include "shell/ui/BasePanel.h"
#include "shell/ui/UIManager.h"

#include <memory>
#include <string>
#include <vector>

namespace vm::test {

inline constexpr float kFrame = 1.0f / 60.0f;

/// A panel with no behaviour of its own, registered under the name of a panel the game has not
/// built yet (WinPanel, PausePanel ...) to see who closes it.
class StandInPanel : public BasePanel {
    VM_COMPONENT(StandInPanel, BasePanel)
public:
    static void Describe(TypeBuilder<StandInPanel>&) {}
    void Init() override {}
};

struct SceneFlowGame {
    std::unique_ptr<Engine> engine;

    explicit SceneFlowGame(std::string language = "en") {
        RegisterGameTypes();
        RegisterTypes<StandInPanel>();
        engine = std::make_unique<Engine>(EngineDef{.contentDir = VELMORA_SOURCE_DIR "/content",
                                                    .device = Device{.language = std::move(language)}});
        // What the first scene leaves behind for every later one: the language and the native receiver.
        engine->CreateObject("LanguageManager").AddComponent<LanguageManager>();
        engine->CreateObject("ClientIdeMessage").AddComponent<ClientIdeMessage>();
    }

    /// Loads `scene` and runs the frame that builds it; its controllers start in the next frame.
    void Enter(const std::string& scene) {
        engine->LoadScene(scene);
        engine->Step(kFrame);
    }
    /// Frames run until `scene` is the active one (counting the frame that loads it); -1 if it
    /// is not within `limit` frames.
    int FramesUntil(const std::string& scene, int limit = 600) {
        for (int f = 1; f <= limit; ++f) {
            engine->Step(kFrame);
            if (engine->activeScene().name == scene) return f;
        }
        return -1;
    }
    void Run(float seconds) { engine->RunFor(seconds, kFrame); }
    std::string scene() const { return engine->activeScene().name; }

    UIManager& ui() { return UIManager::Of(*engine); }
    /// A stand-in registered as the open panel `type`, on the persistent canvas like a real one.
    StandInPanel& OpenStandIn(const std::string& type) {
        GameObject& o = engine->CreateObject(type, ui().canvasTrans());
        engine->CreateObject("Form", &o.transform());
        auto* panel = o.AddComponent<StandInPanel>();
        ui().panelDic[type] = panel;
        return *panel;
    }

    /// "name parameter" of every native call sent since call number `mark`.
    std::vector<std::string> CallsSince(std::size_t mark) const {
        std::vector<std::string> out;
        const auto& calls = engine->native().Calls();
        for (std::size_t i = mark; i < calls.size(); ++i)
            out.push_back(calls[i].name + " " + calls[i].parameter);
        return out;
    }
    std::size_t callCount() const { return engine->native().Calls().size(); }
    bool Sent(const std::string& call, std::size_t mark = 0) const {
        for (const std::string& c : CallsSince(mark))
            if (c == call) return true;
        return false;
    }
    void Answer(const std::string& method, const std::string& argument) {
        engine->native().Post(method, argument);
        engine->Step(kFrame);
    }
};

}  // namespace vm::test
