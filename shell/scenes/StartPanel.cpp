#include "shell/scenes/StartPanel.h"

#include "bridge/ClientIde.h"
#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "shell/ui/UIManager.h"

namespace vm {

void StartPanel::Describe(TypeBuilder<StartPanel>& t) { t.op("GoMain", &StartPanel::GoMain); }

void StartPanel::Init() {
    AdShow::AdLoad();
    ResetScreen();
    ClientIdeSystem::Control(ClientIde::Img, kPictureNumber,
                             Weak(this, [](StartPanel& self, Picture picture) {
                                 self.ShowPicture(picture, "未获得开始页面图片");
                             }));
    StartCoroutine(FillBar([this] { GoMain(); }));
}

void StartPanel::ShowPanel() {
    const bool reopened = CancelHide();
    gameObject().SetActive(true);
    AdShow::AdHome();
    // Shown again while closing (the start scene entered again within the fade-out): its bar has
    // already run, so it starts over as a new splash would.
    if (reopened) Init();
}

void StartPanel::GoMain() {
    engine().LoadScene("MainMenu");
    UIManager::Of(engine()).HidePanel<StartPanel>();
    AdShow::AdLoadEnd();
}

}  // namespace vm
