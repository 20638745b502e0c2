// The panel registry: builds panels from their templates under the persistent canvas, keeps one
// per type, destroys a panel once its fade-out has finished, and closes a level's panels when the
// level is left.
#include "shell/ui/UIManager.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "shell/ui/BasePanel.h"

#include <utility>

namespace vm {

namespace {

/// Levels are the scenes "Level" followed by their number.
bool IsLevel(std::string_view scene) {
    constexpr std::string_view kPrefix = "Level";
    if (!scene.starts_with(kPrefix) || scene.size() == kPrefix.size()) return false;
    return scene.substr(kPrefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

UIManager& UIManager::Instance() { return Of(Engine::Current()); }

UIManager& UIManager::Of(Engine& engine) {
    UIManager& manager = engine.Service<UIManager>();
    manager.canvasTrans();
    return manager;
}

Transform* UIManager::canvasTrans() {
    if (!canvas_ && !canvasMissing_) {
        Engine& e = engine();
        if (GameObject* canvas = e.content().Instantiate(kCanvasTemplate)) {
            e.DontDestroyOnLoad(*canvas);
            canvas_ = canvas;
            // The canvas owns the listener: the manager outlives it, so the listener never dangles.
            scene_ = e.activeScene().name;
            e.sceneLoaded.Subscribe(*canvas, [this](const Scene& scene) { OnSceneLoaded(scene); });
        } else {
            canvasMissing_ = true;
            e.log().Error(std::string("UIManager: no canvas template ") + kCanvasTemplate +
                          "; panels are built at the top of the scene");
        }
    }
    return canvas_ ? &canvas_->transform() : nullptr;
}

BasePanel* UIManager::Find(std::string_view type) const {
    const auto it = panelDic.find(type);
    return it == panelDic.end() ? nullptr : it->second.get();
}

BasePanel* UIManager::Create(std::string_view type) {
    Engine& e = engine();
    const std::string path = kTemplateFolder + std::string(type);
    if (!e.content().HasResource(path)) {
        e.log().Error("UIManager: no panel template " + path + ", " + std::string(type) + " not opened");
        return nullptr;
    }
    GameObject* object = e.content().Instantiate(path, canvasTrans());
    if (!object) return nullptr;
    auto* panel = dynamic_cast<BasePanel*>(object->GetComponentByName(type));
    if (!panel) {
        e.log().Error("UIManager: template " + path + " has no " + std::string(type) + " panel; removed");
        e.Destroy(*object);
        return nullptr;
    }
    return panel;
}

BasePanel* UIManager::ShowPanel(std::string_view type) {
    BasePanel* panel = Find(type);
    if (panel) {
        engine().log().Debug("显示 " + std::string(type));
        panel->transform().SetAsLastSibling();
    } else {
        panel = Create(type);
        if (!panel) return nullptr;
        panelDic[std::string(type)] = panel;
    }
    NoteOpened(type, *panel);
    panel->ShowPanel();
    return panel;
}

void UIManager::HidePanel(std::string_view type) {
    BasePanel* panel = Find(type);
    if (!panel) return;
    // The manager lives as long as its engine, and the panel's tweens die with the panel, so the
    // callback never outlives either.
    panel->HidePanel([this, key = std::string(type), closing = Ref<BasePanel>(panel)] {
        Engine& e = engine();
        e.log().Debug("删除面板 " + key);
        if (BasePanel* alive = closing.get()) e.Destroy(alive->gameObject());
        // A panel registered under the same type since then stays registered.
        if (auto it = panelDic.find(key); it != panelDic.end() && it->second == closing) panelDic.erase(it);
    });
}

BasePanel* UIManager::GetPanel(std::string_view type) {
    if (BasePanel* panel = Find(type)) return panel;
    BasePanel* panel = Create(type);
    if (!panel) return nullptr;
    panel->transform().SetAsLastSibling();
    panelDic[std::string(type)] = panel;
    NoteOpened(type, *panel);
    panel->gameObject().SetActive(false);
    return panel;
}

void UIManager::NoteOpened(std::string_view type, BasePanel& panel) {
    const std::string& scene = engine().activeScene().name;
    std::erase_if(openedInLevels_, [type](const Opened& o) { return o.type == type; });
    if (IsLevel(scene)) openedInLevels_.push_back({std::string(type), &panel, scene});
}

void UIManager::OnSceneLoaded(const Scene& scene) {
    const std::string left = std::exchange(scene_, scene.name);
    // Whichever way the level was left (a loading scene, the loss panel's way home, a scene the
    // native side asked for), nothing of it stays over the next scene, and a pause or a lucky bag
    // no longer holds the game: the time scale would stay 0 in a scene that does not reset it, and
    // the closing fade-outs, on game time, would never finish.
    if (IsLevel(left)) engine().time().timeScale = 1;
    std::vector<Opened> closing;
    std::vector<Opened> kept;  // shown again by the level just built: its own now
    for (Opened& o : openedInLevels_) (o.scene == scene.name ? kept : closing).push_back(std::move(o));
    openedInLevels_ = std::move(kept);
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        BasePanel* panel = it->panel.get();
        if (panel && Find(it->type) == panel && !panel->IsClosing()) HidePanel(it->type);
    }
}

}  // namespace vm
