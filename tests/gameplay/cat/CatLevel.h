// Test helper of the cat tests: a level made in code on a small content folder of its own (canvas,
// HUD, message and win panels, empty level scenes), with the cat as the level content builds it
// (a capsule root, the model with CatControl, an animator and a trigger), a floor, and props
// placed away from the cat so that only the contacts a test makes happen.
#pragma once

#include "app/driver/GameSetup.h"
#include "bridge/ClientIdeMessage.h"
#include "gameplay/cat/CatControl.h"
#include "gameplay/hud/GamePanel.h"
#include "gameplay/scenes/GameScene.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/input/GameButton.h"
#include "platform/input/Joystick.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/language/LanguageManager.h"
#include "shell/ui/MsgPanel.h"
#include "shell/ui/UIManager.h"
#include "tests/platform/core/TempContent.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vm::test {

inline constexpr float kCatFrame = 1.0f / 60.0f;

/// A UI object of a template: a full rectangle plus `components`.
inline nlohmann::json UiObject(const std::string& name, nlohmann::json components = nlohmann::json::array(),
                               bool active = true) {
    nlohmann::json all = nlohmann::json::array({{{"type", "RectTransform"}}});
    for (auto& c : components) all.push_back(c);
    return {{"name", name}, {"active", active}, {"components", all}};
}

/// The HUD as the levels use it: six lines, the five touch buttons (grab, skate and take hidden),
/// the jump fill, the pause button and the joystick tagged "MoveBar".
inline nlohmann::json HudTemplate() {
    nlohmann::json form = UiObject("Form");
    form["children"] = nlohmann::json::array();
    for (int i = 0; i < 6; ++i)
        form["children"].push_back(UiObject("M" + std::to_string(i), {{{"type", "Text"}}}));
    const nlohmann::json button = {{"type", "Image"}}, touch = {{"type", "GameButton"}};
    form["children"].push_back(UiObject("Grab", {button, touch}, false));
    form["children"].push_back(UiObject("Jump", {button, touch}));
    nlohmann::json stick = UiObject("Stick", {{{"type", "Image"}}, {{"type", "Joystick"}}});
    stick["tag"] = "MoveBar";
    form["children"].push_back(stick);
    form["children"].push_back(UiObject("Take", {button, touch}, false));
    form["children"].push_back(UiObject("SkateIn", {button, touch}, false));
    form["children"].push_back(UiObject("SkateOut", {button, touch}, false));
    form["children"].push_back(UiObject("JumpImg", {{{"type", "Image"}, {"fields", {{"type", 3}}}}}));
    form["children"].push_back(UiObject("Pause", {button, {{"type", "Button"}}}));
    nlohmann::json missions = nlohmann::json::array();
    for (int i = 0; i < 6; ++i) missions.push_back("Form/M" + std::to_string(i));
    nlohmann::json root =
        UiObject("GamePanel", {{{"type", "GamePanel"},
                                {"fields",
                                 {{"rectTransform", "."},
                                  {"formTransForm", "Form"},
                                  {"missions", missions},
                                  {"grabBtn", "Form/Grab"},
                                  {"jumpBtn", "Form/Jump"},
                                  {"takeBtn", "Form/Take"},
                                  {"skateInBtn", "Form/SkateIn"},
                                  {"skateOutBtn", "Form/SkateOut"},
                                  {"jumpImg", "Form/JumpImg"},
                                  {"pauseBtn", "Form/Pause"},
                                  {"useButtons", {"Form/Grab", "Form/Jump", "Form/Stick", "Form/Take"}},
                                  {"skateButtons", {"Form/SkateIn", "Form/SkateOut"}}}}}});
    root["children"] = {form};
    return root;
}

/// A panel template with a content frame and, for the message panel, its text.
inline nlohmann::json SimplePanel(const std::string& type, nlohmann::json fields = nlohmann::json::object()) {
    fields["rectTransform"] = ".";
    fields["formTransForm"] = "Form";
    nlohmann::json root = UiObject(type, {{{"type", type}, {"fields", fields}}});
    nlohmann::json form = UiObject("Form");
    form["children"] = {UiObject("Message", {{{"type", "Text"}}})};
    root["children"] = {form};
    return root;
}

/// The cat's animator: the states and bools the controller plays and sets.
inline nlohmann::json CatAnimator() {
    auto state = [](const char* name, bool loop) {
        return nlohmann::json{{"name", name}, {"length", 0.5}, {"loop", loop}};
    };
    return {
        {"parameters",
         {{{"name", "pohyb"}, {"type", "Bool"}},
          {{"name", "skok"}, {"type", "Bool"}},
          {{"name", "JumpDown"}, {"type", "Bool"}}}},
        {"layers",
         {{{"name", "Base"},
           {"defaultState", "A_idle"},
           {"states",
            {state("A_idle", true), state("A_run", true), state("A_eat", true), state("D_chodai", true),
             state("A_jump_start", false), state("A_jump_idle", true)}},
           {"transitions",
            {{{"from", "A_idle"}, {"to", "A_run"}, {"conditions", {{{"param", "pohyb"}, {"mode", "If"}}}}},
             {{"from", "A_run"}, {"to", "A_idle"}, {"conditions", {{{"param", "pohyb"}, {"mode", "IfNot"}}}}},
             {{"from", "A_jump_start"}, {"to", "A_jump_idle"}, {"hasExitTime", true}, {"exitTime", 1}}}}}}}};
}

struct CatLevel {
    TempContent content;
    std::unique_ptr<Engine> engine;
    GameObject* root = nullptr;   ///< the capsule
    GameObject* model = nullptr;  ///< tagged "Player", with the controller
    CatControl* cat = nullptr;
    GameScene* scene = nullptr;
    std::vector<GameObject*> cameras;

    /// Loads `level` with the persistent int "single" at `single`, the device in `language` and the
    /// cat standing on the floor; the cat has not started yet (call Begin, or run frames).
    explicit CatLevel(const std::string& level = "Level5", int single = 1, float gravity = 20,
                      const char* language = "en") {
        RegisterGameTypes();
        content.Write(
            "resources/UI/Canvas.json",
            {{"name", "Canvas"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}}});
        content.Write("resources/UI/GamePanel.json", HudTemplate());
        content.Write("resources/UI/MsgPanel.json", SimplePanel("MsgPanel", {{"message", "Form/Message"}}));
        nlohmann::json win = SimplePanel("WinPanel", {{"score", "Form/Message"}, {"coins", "Form/Coins"}});
        win["children"][0]["children"].push_back(UiObject("Coins", {{{"type", "Text"}}}));
        content.Write("resources/UI/WinPanel.json", win);
        content.Write("resources/UI/PausePanel.json", SimplePanel("PausePanel"));
        content.Build({"Level1", "Level2", "Level3", "Level5"});
        for (const char* name : {"Level1", "Level2", "Level3", "Level5"})
            content.Scene(name, {{{"name", "GameScene"}, {"components", {{{"type", "GameScene"}}}}}});
        engine = std::make_unique<Engine>(
            EngineDef{.contentDir = content.dir(), .device = Device{.language = language}});
        engine->CreateObject("LanguageManager").AddComponent<LanguageManager>();
        engine->CreateObject("ClientIdeMessage").AddComponent<ClientIdeMessage>();
        engine->store().SetInt("single", single);
        engine->LoadScene(level);
        engine->Step(kCatFrame);

        GameObject& floor = engine->CreateObject("Floor");
        floor.transform().localPosition = {0, -0.5f, 0};
        floor.AddComponent<BoxCollider>()->size = {60, 1, 60};

        root = &engine->CreateObject("Cat");
        root->transform().localPosition = {0, 0.02f, 0};
        auto* capsule = root->AddComponent<CharacterController>();
        capsule->radius = 0.2f;
        capsule->height = 0.6f;
        capsule->center = {0, 0.3f, 0};
        model = &engine->CreateObject("Model", &root->transform());
        model->tag = "Player";
        auto* animator = model->AddComponent<Animator>();
        animator->SetController(
            AnimatorController::FromJson(CatAnimator(), "Cat", [](const std::string&) {}));
        auto* trigger = model->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.3f;
        trigger->center = {0, 0.3f, 0};
        auto* body = model->AddComponent<BoxCollider>();  // what props bump into
        body->size = {0.3f, 0.4f, 0.6f};                  // reaches past the capsule, which keeps a gap
        body->center = {0, 0.3f, 0};
        for (const char* name : {"FollowCamera", "CloseUpCamera"})
            cameras.push_back(&engine->CreateObject(name));
        cameras[1]->SetActive(false);
        cat = model->AddComponent<CatControl>();
        cat->gravity = gravity;
        cat->kamery = {cameras[0], cameras[1]};
        scene = engine->FindObjectOfType<GameScene>();
        if (scene) {
            scene->catControl = cat;
            scene->playerObj = root;
        }
    }

    /// Runs the frame in which the controllers start.
    CatLevel& Begin() {
        engine->Step(kCatFrame);
        return *this;
    }
    void Run(float seconds) { engine->RunFor(seconds, kCatFrame); }
    void Frames(int n) { engine->RunFrames(n, kCatFrame); }

    GamePanel& hud() { return *dynamic_cast<GamePanel*>(UIManager::Of(*engine).Find("GamePanel")); }
    std::string line(int i) { return hud().missions[static_cast<std::size_t>(i)]->text; }
    bool useShown(int i) { return hud().useButtons[static_cast<std::size_t>(i)]->activeSelf(); }
    bool skateShown(int i) { return hud().skateButtons[static_cast<std::size_t>(i)]->activeSelf(); }
    Joystick& stick() { return *engine->FindWithTag("MoveBar")->GetComponent<Joystick>(); }
    /// The message panel's text ("" when it is not open).
    std::string message() {
        auto* msg = dynamic_cast<MsgPanel*>(UIManager::Of(*engine).Find("MsgPanel"));
        return msg && msg->message ? msg->message->text : "";
    }
    void ClearMessage() {
        if (auto* msg = dynamic_cast<MsgPanel*>(UIManager::Of(*engine).Find("MsgPanel")); msg && msg->message)
            msg->message->text.clear();
    }
    Animator& animator() { return *model->GetComponent<Animator>(); }
    std::string state() { return animator().GetCurrentStateName(0); }

    /// A prop with a trigger box, far from the cat.
    GameObject& Prop(const std::string& name, const std::string& tag = "Untagged",
                     glm::vec3 at = {30, 0.5f, 30}) {
        GameObject& o = engine->CreateObject(name);
        o.tag = tag;
        o.transform().localPosition = at;
        o.AddComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
    void Enter(GameObject& o) { cat->OnTriggerEnter(*o.GetComponent<Collider>()); }
    void Exit(GameObject& o) { cat->OnTriggerExit(*o.GetComponent<Collider>()); }
    void Hit(GameObject& o) {
        Collision c;
        c.gameObject = &o;
        c.collider = o.GetComponent<Collider>();
        cat->OnCollisionEnter(c);
    }
};

}  // namespace vm::test
