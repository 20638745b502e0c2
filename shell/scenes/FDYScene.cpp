/*
 * Opens FDYPanel from Start through the engine's UIManager; Describe binds no fields.
 */
#include "shell/scenes/FDYScene.h"

#include "platform/core/Fields.h"
#include "shell/ui/UIManager.h"

namespace vm {

void FDYScene::Describe(TypeBuilder<FDYScene>&) {}

void FDYScene::Start() { UIManager::Of(engine()).ShowPanel(kPanel); }

}  // namespace vm
