// The message panel's close button and its ad request.
#include "shell/ui/MsgPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Widgets.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

namespace vm {

void MsgPanel::Describe(TypeBuilder<MsgPanel>& t) {
    t.field("message", &MsgPanel::message).field("okBtm", &MsgPanel::okBtm);
}

void MsgPanel::Init() {
    // A missing button is only logged. OnOk is private and reached through this listener alone, so
    // without okBtm it never runs.
    if (okBtm)
        okBtm->onClick.AddListener(Weak(this, [](MsgPanel& self) { self.OnOk(); }));
    else
        log().Warning("MsgPanel: no okBtm, the message cannot be closed");
}

void MsgPanel::OnOk() {
    // Closing goes through the manager because its callback destroys the panel and takes it out of
    // panelDic.
    UIManager::Of(engine()).HidePanel<MsgPanel>();
    if (BKMusic* music = BKMusic::Instance()) music->PlaySound("Sounds/Button");
}

void MsgPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdInGame();
}

}  // namespace vm
