/*
 * Passes BackKeyExit and the four panel types to the type registry in one call; content can name
 * the types listed here.
 */
#include "shell/settings/SettingsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shell/settings/BackKeyExit.h"
#include "shell/settings/ExitPanel.h"
#include "shell/settings/LogoutPanel.h"
#include "shell/settings/SettingPanel.h"
#include "shell/settings/SidebarPanel.h"

namespace vm {

void RegisterSettingsTypes() {
    RegisterTypes<BackKeyExit, SettingPanel, ExitPanel, LogoutPanel, SidebarPanel>();
}

}  // namespace vm
