#include "shell/settings/BackKeyExit.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "shell/settings/ExitPanel.h"
#include "shell/ui/UIManager.h"

namespace vm {

void BackKeyExit::Describe(TypeBuilder<BackKeyExit>& t) { t.op("OnBack", &BackKeyExit::OnBack); }

void BackKeyExit::Update() {
    if (Input::Of(engine()).GetKeyDown(KeyCode::Escape)) OnBack();
}

void BackKeyExit::OnBack() {
    UIManager& ui = UIManager::Of(engine());
    // A second press while the question is on screen (or on its way) asks nothing new.
    if (ExitPanel* open = dynamic_cast<ExitPanel*>(ui.Find(ExitPanel::kTypeName));
        open && open->gameObject().activeSelf() && !open->IsClosing())
        return;
    if (ExitPanel* exit = ui.GetPanel<ExitPanel>()) exit->ShowPanel();
}

}  // namespace vm
