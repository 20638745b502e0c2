// The cat's types: the controller, the stand-alone wear switch and the HUD it drives.
#include "gameplay/cat/CatTypes.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/cat/WearEquip.h"
#include "platform/core/TypeRegistry.h"
#include "shell/hud/GamePanel.h"

namespace vm {

void RegisterCatTypes() { RegisterTypes<CatControl, WearEquip, GamePanel>(); }

}  // namespace vm
