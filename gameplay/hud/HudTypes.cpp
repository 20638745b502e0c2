/*
 * Hands the level HUD panel to the type registry in one call.
 */
#include "gameplay/hud/HudTypes.h"

#include "gameplay/hud/GamePanel.h"
#include "platform/core/TypeRegistry.h"

namespace vm {

void RegisterHudTypes() { RegisterTypes<GamePanel>(); }

}  // namespace vm
