// The level HUD's wiring: the menu buttons open their panels with the button sound; the touch
// buttons drive the cat of the level's scene controller.
#include "gameplay/hud/GamePanel.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/scenes/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/input/GameButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

namespace {

using CatAction = void (CatControl::*)();

/// Element `index` of a list of links, or null when the list has none there.
template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace

void GamePanel::Describe(TypeBuilder<GamePanel>& t) {
    t.field("pauseBtn", &GamePanel::pauseBtn)
        .field("settingBtn", &GamePanel::settingBtn)
        .field("sideBarBtn", &GamePanel::sideBarBtn)
        .field("missions", &GamePanel::missions)
        .field("grabBtn", &GamePanel::grabBtn)
        .field("jumpBtn", &GamePanel::jumpBtn)
        .field("skateInBtn", &GamePanel::skateInBtn)
        .field("skateOutBtn", &GamePanel::skateOutBtn)
        .field("takeBtn", &GamePanel::takeBtn)
        .field("jumpImg", &GamePanel::jumpImg)
        .field("gameScene", &GamePanel::gameScene)
        .field("useButtons", &GamePanel::useButtons)
        .field("skateButtons", &GamePanel::skateButtons);
    t.op("OpenPause", &GamePanel::OpenPause)
        .op("OpenSetting", &GamePanel::OpenSetting)
        .op("OpenSideBar", &GamePanel::OpenSideBar);
}

void GamePanel::Init() {
    gameScene = engine().FindObjectOfType<GameScene>();
    if (!gameScene) log().Warning("GamePanel: no GameScene in " + engine().activeScene().name);

    auto wireMenu = [this](const Ref<Button>& button, const char* field, void (GamePanel::*open)()) {
        if (!button) {
            log().Warning(std::string("GamePanel: no ") + field + ", that panel cannot be opened");
            return;
        }
        button->onClick.AddListener(Weak(this, [open](GamePanel& self) {
            (self.*open)();
            if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/Button");
        }));
    };
    wireMenu(pauseBtn, "pauseBtn", &GamePanel::OpenPause);
    wireMenu(settingBtn, "settingBtn", &GamePanel::OpenSetting);
    wireMenu(sideBarBtn, "sideBarBtn", &GamePanel::OpenSideBar);

    // The cat is looked up at each touch, so a controller replaced or gone is never called.
    auto toCat = [this](const char* what, CatAction action) {
        return Weak(this, [what, action](GamePanel& self) {
            CatControl* cat = self.gameScene ? self.gameScene->catControl.get() : nullptr;
            if (!cat) {
                self.log().Warning(std::string("GamePanel: ") + what + " touched with no cat in the level");
                return;
            }
            (cat->*action)();
        });
    };
    auto wire = [this](const Ref<GameButton>& button, const char* field, UIEvent GameButton::*event,
                       std::function<void()> call) {
        if (!button) {
            log().Warning(std::string("GamePanel: no ") + field + " button");
            return;
        }
        ((*button).*event).AddListener(std::move(call));
    };
    wire(grabBtn, "grabBtn", &GameButton::onTouchDown, toCat("grabBtn", &CatControl::skrabani));
    wire(jumpBtn, "jumpBtn", &GameButton::onTouchDown, toCat("jumpBtn", &CatControl::skok));
    // The release re-arms the charge; a release after landing jumps again.
    wire(jumpBtn, "jumpBtn", &GameButton::onTouchUp, toCat("jumpBtn", &CatControl::skok));
    wire(skateInBtn, "skateInBtn", &GameButton::onTouchDown,
         toCat("skateInBtn", &CatControl::nasednoutNaSkate));
    wire(skateOutBtn, "skateOutBtn", &GameButton::onTouchDown,
         toCat("skateOutBtn", &CatControl::sesednoutZeSkate));
    wire(takeBtn, "takeBtn", &GameButton::onTouchDown, toCat("takeBtn", &CatControl::takeButtonDown));
}

void GamePanel::ShowPanel() {
    // The HUD appears at once: it is the level's first screen, not a dialog popping in. Shown
    // again while it fades out, the fade must not go on to destroy it.
    CancelHide();
    gameObject().SetActive(true);
}

void GamePanel::HidePanel(std::function<void()> cellBack) {
    gameObject().SetActive(false);
    BasePanel::HidePanel(std::move(cellBack));
}

Text* GamePanel::MissionLine(int line) const { return At(missions, line); }
GameObject* GamePanel::UseButton(int index) const { return At(useButtons, index); }
GameObject* GamePanel::SkateButton(int index) const { return At(skateButtons, index); }
Image* GamePanel::JumpFill() const { return jumpImg.get(); }

void GamePanel::OpenPause() { UIManager::Of(engine()).ShowPanel("PausePanel"); }
void GamePanel::OpenSetting() { UIManager::Of(engine()).ShowPanel("SettingPanel"); }
void GamePanel::OpenSideBar() { UIManager::Of(engine()).ShowPanel("SidebarPanel"); }

}  // namespace vm
