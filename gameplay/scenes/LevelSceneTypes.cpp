/*
 * Registers GameScene with the type registry, so content can name it.
 */
#include "gameplay/scenes/LevelSceneTypes.h"

#include "gameplay/scenes/GameScene.h"
#include "platform/core/TypeRegistry.h"

namespace vm {

void RegisterLevelSceneTypes() { RegisterTypes<GameScene>(); }

}  // namespace vm
