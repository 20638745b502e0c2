// The registration of the level-end and pause panels.
#include "shell/levelend/LevelEndTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shell/levelend/LostPanel.h"
#include "shell/levelend/PausePanel.h"
#include "shell/levelend/WinPanel.h"

namespace vm {

void RegisterLevelEndTypes() { RegisterTypes<WinPanel, LostPanel, PausePanel>(); }

}  // namespace vm
