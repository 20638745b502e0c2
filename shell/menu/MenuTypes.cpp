// The registration of the menu's panels and the level buttons' star display.
#include "shell/menu/MenuTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shell/menu/BrawnPanel.h"
#include "shell/menu/GetCoinsPanel.h"
#include "shell/menu/LevelPanel.h"
#include "shell/menu/MainPanel.h"
#include "shell/menu/TopUpPanel.h"
#include "shell/menu/UnlockPanel.h"
#include "shell/menu/skriptnahvezdy.h"

namespace vm {

void RegisterMenuTypes() {
    RegisterTypes<MainPanel, LevelPanel, UnlockPanel, TopUpPanel, BrawnPanel, GetCoinsPanel,
                  skriptnahvezdy>();
}

}  // namespace vm
