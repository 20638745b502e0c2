// The panel registry: every screen is a panel built from the template "UI/" + its type name under
// one persistent canvas, opened, closed and fetched by type. At most one live panel per type. The
// panels a level opens close when the game leaves that level.
#pragma once

#include "platform/core/Object.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class BasePanel;
class Engine;
class GameObject;
struct Scene;
class Transform;

class UIManager {
public:
    static constexpr const char* kCanvasTemplate = "UI/Canvas";
    static constexpr const char* kTemplateFolder = "UI/";

    /// Made by Engine::Service on first use, for that engine.
    explicit UIManager(Engine& engine) : engine_(engine) {}

    /// The registry of the running engine; its first use builds the canvas "UI/Canvas".
    static UIManager& Instance();
    /// The registry of `engine` (its first use builds that engine's canvas).
    static UIManager& Of(Engine& engine);

    /// The persistent canvas's transform (null if its template is missing).
    Transform* canvasTrans();
    /// Live panels by type name.
    std::map<std::string, Ref<BasePanel>, std::less<>> panelDic;

    template <class T>
    T* ShowPanel() {
        return dynamic_cast<T*>(ShowPanel(T::kTypeName));
    }
    template <class T>
    void HidePanel() {
        HidePanel(T::kTypeName);
    }
    template <class T>
    T* GetPanel() {
        return dynamic_cast<T*>(GetPanel(T::kTypeName));
    }

    // The same by type name (driver, native pushes).
    /// Null (logged) when the type has no template or the template has no such panel.
    BasePanel* ShowPanel(std::string_view type);
    void HidePanel(std::string_view type);
    BasePanel* GetPanel(std::string_view type);
    /// The registered panel of `type`, or null; never builds one.
    BasePanel* Find(std::string_view type) const;

private:
    BasePanel* Create(std::string_view type);
    Engine& engine() const { return engine_; }
    /// Remembers a panel shown (or built hidden) while a level is the active scene.
    void NoteOpened(std::string_view type, BasePanel& panel);
    void OnSceneLoaded(const Scene& scene);

    struct Opened {
        std::string type;
        Ref<BasePanel> panel;
        std::string scene;  // the level it was last shown in
    };
    std::vector<Opened> openedInLevels_;  // oldest first: closed from the back, topmost first
    std::string scene_;                   // the active scene as of the latest load

    Engine& engine_;
    Ref<GameObject> canvas_;
    bool canvasMissing_ = false;  // the template was looked for and is not there: logged once
};

}  // namespace vm
