/*
 * Opens GunFDPanel from Start through the engine's UIManager; Describe binds no fields.
 */
#include "shell/scenes/CatFDScene.h"

#include "platform/core/Fields.h"
#include "shell/ui/UIManager.h"

namespace vm {

void CatFDScene::Describe(TypeBuilder<CatFDScene>&) {}

void CatFDScene::Start() { UIManager::Of(engine()).ShowPanel(kPanel); }

}  // namespace vm
