/*
 * Enters the panel base, two panels, the button animation and the screen-layout components in the
 * type registry with one call, the abstract UIScreenDependence beside its two kinds.
 */
#include "shell/ui/PanelTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shell/ui/AdaptScreen.h"
#include "shell/ui/BasePanel.h"
#include "shell/ui/ButtonAnime.h"
#include "shell/ui/MsgPanel.h"
#include "shell/ui/TipsPanel.h"
#include "shell/ui/UIHightDependence.h"
#include "shell/ui/UIWidthDependence.h"

namespace vm {

void RegisterPanelTypes() {
    RegisterTypes<BasePanel, TipsPanel, MsgPanel, ButtonAnime, AdaptScreen, UIScreenDependence,
                  UIHightDependence, UIWidthDependence>();
}

}  // namespace vm
