/*
 * Sends one icon request on start, with x and y joined as text.
 */
#include "bridge/ads/AdShowNotBtnView.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"

namespace vm {

void AdShowNotBtnView::Start() { ClientIdeSystem::Control(ClientIde::iconNative, "0_100"); }

}  // namespace vm
