// The operation pushes of the native side and the copies of the event templates.
#include "rewards/luckybag/JOperateFunction.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "rewards/luckybag/FDPanel.h"
#include "rewards/luckybag/FDYPanel.h"
#include "rewards/luckybag/GunFDPanel.h"
#include "shell/ui/UIManager.h"

#include <string_view>

namespace vm {

namespace {

constexpr std::string_view kMenuScene = "MainMenu";
constexpr std::string_view kLevelPrefix = "Level";

// The start and loading screens replace their scene on their own: an event opened there would be
// carried into the next scene, whose controller resets the time scale under it.
bool EventScene(const std::string& scene) {
    return scene == kMenuScene || (scene.size() > kLevelPrefix.size() && scene.starts_with(kLevelPrefix));
}

}  // namespace

void JOperateFunction::Describe(TypeBuilder<JOperateFunction>& t) {
    t.field("LBR", &JOperateFunction::LBR)
        .field("RP", &JOperateFunction::RP)
        .op("AcceptOperate", &JOperateFunction::AcceptOperate);
}

void JOperateFunction::Awake() {
    if (!transform().parent()) engine().DontDestroyOnLoad(gameObject());
}

bool JOperateFunction::EventRunning() {
    const UIManager& ui = engine().Service<UIManager>();
    if (ui.Find(FDPanel::kTypeName) || ui.Find(FDYPanel::kTypeName) || ui.Find(GunFDPanel::kTypeName))
        return true;
    if (transform().childCount() == 0) return false;
    // The opener starts in the frame after the copy is placed.
    if (engine().time().frameCount <= placedFrame_ + 1) return true;
    // A copy that opened no panel (a template without an opener, or whose panel is missing) would
    // otherwise hold off every later event for good.
    log().Warning("JOperateFunction: the last event's copy opened no panel; removed");
    for (Transform* child : transform().children()) engine().Destroy(child->gameObject());
    return false;
}

void JOperateFunction::AcceptOperate(const std::string& type) {
    log().Debug("接收到类型" + type + ",请求显示");
    const bool rain = type == JOperate::LBR;
    if (!rain && type != JOperate::RP) {
        log().Debug("JOperateFunction: \"" + type + "\" is no operation of this game; ignored");
        return;
    }
    log().Debug(rain ? "福袋雨事件处理" : "随机道具事件处理");
    const std::string& scene = engine().activeScene().name;
    if (!EventScene(scene)) {
        log().Debug("JOperateFunction: \"" + type + "\" dropped: no event runs in the scene " + scene);
        return;
    }
    if (EventRunning()) {
        log().Debug("JOperateFunction: \"" + type + "\" dropped: an event is already running");
        return;
    }
    // Paused (the pause panel): the event's end would set the game running behind the pause panel.
    if (engine().time().timeScale <= 0) {
        log().Debug("JOperateFunction: \"" + type + "\" dropped: the game is paused");
        return;
    }
    Place(rain ? LBR : RP, rain ? "LBR" : "RP");
}

void JOperateFunction::Place(const std::string& templatePath, const char* field) {
    if (templatePath.empty()) {
        log().Debug(std::string("JOperateFunction: no ") + field + " template; nothing opens");
        return;
    }
    GameObject* copy = engine().content().Instantiate(templatePath, &transform());
    if (!copy) {
        log().Warning("JOperateFunction: the " + std::string(field) + " template \"" + templatePath +
                      "\" is missing; nothing opens");
        return;
    }
    copy->SetActive(true);
    placedFrame_ = engine().time().frameCount;
}

}  // namespace vm
