// The registration of the gift pack.
#include "rewards/giftpack/GiftPackTypes.h"

#include "platform/core/TypeRegistry.h"
#include "rewards/giftpack/PackPanel.h"

namespace vm {

void RegisterGiftPackTypes() { RegisterTypes<PackPanel>(); }

}  // namespace vm
