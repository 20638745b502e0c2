/*
 * Opens FDPanel from Start through the engine's UIManager; Describe binds no fields.
 */
#include "shell/scenes/FDScene.h"

#include "platform/core/Fields.h"
#include "shell/ui/UIManager.h"

namespace vm {

void FDScene::Describe(TypeBuilder<FDScene>&) {}

void FDScene::Start() { UIManager::Of(engine()).ShowPanel(kPanel); }

}  // namespace vm
