// Test helper of the menu tests: the real game content with the music player, entered in the menu
// scene, with the progress store, clicks, button sounds and native toasts the menu tests look at.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "shell/menu/MainPanel.h"
#include "shell/progress/BrawnManager.h"
#include "shell/sound/BKMusic.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vm::test {

struct MenuGame : SceneFlowGame {
    explicit MenuGame(std::string language = "en") : SceneFlowGame(std::move(language)) {
        // What the start scene leaves behind: the music player, which plays every button sound.
        GameObject& sound = engine->CreateObject("BKMusic");
        sound.AddComponent<BKMusic>()->bgmSource = sound.AddComponent<AudioSource>();
    }

    /// Enters the menu scene and runs until the main menu has started (first start, labels) and
    /// its buttons have popped in.
    MainPanel* EnterMenu() {
        Enter("MainMenu");
        Run(0.7f);
        return dynamic_cast<MainPanel*>(ui().Find("MainPanel"));
    }
    /// Opens `type` through the registry and lets its fade-in and button pop-in finish.
    BasePanel* Open(const std::string& type) {
        BasePanel* panel = ui().ShowPanel(type);
        Run(0.7f);
        return panel;
    }

    BrawnManager& progress() {
        engine->MakeCurrent();
        return BrawnManager::Instance();
    }
    /// A click on `button` as its own handler receives it (bound calls, then code listeners).
    static void Click(Button* button) {
        ASSERT_NE(button, nullptr);
        button->Click();
    }
    /// A finger tap on `object`'s centre: whatever covers it there takes the tap.
    TapResult Tap(GameObject& object) { return EventSystem::Of(*engine).Tap(object); }

    std::size_t ButtonSounds() const {
        const auto& plays = dynamic_cast<NullAudioBackend&>(engine->audio().backend()).plays();
        return static_cast<std::size_t>(std::count_if(
            plays.begin(), plays.end(), [](const auto& p) { return p.clip == "Sounds/Button"; }));
    }
    /// Texts of the native toasts sent since call number `mark`.
    std::vector<std::string> AlertsSince(std::size_t mark) const {
        std::vector<std::string> out;
        const auto& calls = engine->native().Calls();
        for (std::size_t i = mark; i < calls.size(); ++i)
            if (calls[i].name == "ADShowAlert") out.push_back(calls[i].parameter);
        return out;
    }
    /// How many rewarded-video requests went out since call number `mark`.
    std::size_t VideoRequestsSince(std::size_t mark, const std::string& purpose) const {
        std::size_t n = 0;
        const auto& calls = engine->native().Calls();
        for (std::size_t i = mark; i < calls.size(); ++i)
            n += calls[i].name == "TestADShowVideo" && calls[i].parameter == purpose;
        return n;
    }
    /// The state of a panel type in the registry: "absent", "open" or "hidden".
    std::string PanelState(const std::string& type) {
        const BasePanel* panel = ui().Find(type);
        if (!panel) return "absent";
        return panel->gameObject().activeInHierarchy() ? "open" : "hidden";
    }
};

}  // namespace vm::test
