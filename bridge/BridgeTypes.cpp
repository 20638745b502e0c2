/*
 * Registers the four bridge component types through one RegisterTypes call, so that content can
 * name them.
 */
#include "bridge/BridgeTypes.h"

#include "bridge/ClientIdeMessage.h"
#include "bridge/JPP.h"
#include "bridge/JPPDetails.h"
#include "bridge/JPrivacyPolicy.h"

namespace vm {

void RegisterBridgeTypes() { RegisterTypes<ClientIdeMessage, JPP, JPPDetails, JPrivacyPolicy>(); }

}  // namespace vm
